#include "capture/change_pace.h"

void ChangePace::Note(ChangeTime at)
{
    const std::size_t last = (m_next + kChanges - 1) % kChanges;
    if (m_seen != 0 && m_changes[last] == at)
        return;
    m_changes[m_next] = at;
    m_next = (m_next + 1) % kChanges;
    if (m_seen < kChanges)
        ++m_seen;
}

bool ChangePace::Flooded(std::chrono::steady_clock::time_point now) const
{
    if (m_seen < kChanges)
        return false;
    const ChangeTime newest = m_changes[(m_next + kChanges - 1) % kChanges];
    return newest - m_changes[m_next] <= kWindow && now - newest <= kWindow;
}
