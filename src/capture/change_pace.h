#pragma once

#include "clipboard/clip_snapshot.h"

#include <array>
#include <chrono>
#include <cstddef>

// Whether the clipboard changes faster than anybody copies by hand: the
// last kChanges changes came within kWindow, as when a program fills it,
// and the newest of them within kWindow of now. By the changes' own times,
// so that records that reach their reader late (polled together) still
// read as the flood they are. Not locked:
// its owner keeps it under a lock of its own, or on one thread.
class ChangePace
{
public:
    static constexpr std::size_t kChanges = 16;
    static constexpr std::chrono::milliseconds kWindow{1000};

    // A change seen at `at`; the same time again (the files of one list)
    // counts once.
    void Note(ChangeTime at);
    bool Flooded(std::chrono::steady_clock::time_point now) const;

private:
    // When the last kChanges changes were seen, oldest at m_next once all
    // are filled.
    std::array<ChangeTime, kChanges> m_changes{};
    std::size_t m_next = 0;
    std::size_t m_seen = 0;
};
