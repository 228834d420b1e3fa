#include "work/worker.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <utility>

struct Worker::State
{
    Loop loop;
    std::mutex mutex;
    std::condition_variable wake;     // a task or the stop, for the thread
    std::condition_variable changed;  // a task done or the thread's end, for waiters
    std::deque<Task> tasks;
    // When the thread is to start on the waiting tasks; max while none waits.
    Clock::time_point dueBy = Clock::time_point::max();
    // How long the newest task could wait: after it the thread waits as long
    // for more, until lingerUntil (max while it does not), so that tasks that
    // keep coming, each able to wait, never wake it.
    Clock::duration putOff{0};
    Clock::time_point lingerUntil = Clock::time_point::max();
    std::atomic<bool> stop{false};
    bool running = false;  // a task is under way
    bool ended = false;
    bool starting = false;  // Start() has been called

    void Wake()
    {
        if (loop.wake)
            loop.wake();
        else
            wake.notify_one();
    }
};

Worker::Worker() : m_state(std::make_shared<State>()) {}

Worker::Worker(Loop loop) : Worker()
{
    m_state->loop = std::move(loop);
}

Worker::~Worker()
{
    Stop();
}

bool Worker::Start()
{
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (m_state->starting || m_state->stop)
            return m_thread.joinable();
        m_state->starting = true;
    }
    try
    {
        m_thread = std::thread([state = m_state] { Run(state); });
    }
    catch (const std::system_error&)
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->ended = true;
        return false;
    }
    return true;
}

bool Worker::Post(Task task)
{
    return Post(std::move(task), Clock::time_point::min());
}

bool Worker::Post(Task task, Clock::time_point latest)
{
    const Clock::time_point now = Clock::now();
    bool sooner = false;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (m_state->stop)
            return false;
        State& state = *m_state;
        state.tasks.push_back(std::move(task));
        state.putOff = latest > now ? latest - now : Clock::duration::zero();
        const Clock::time_point wakesBy = std::min(state.dueBy, state.lingerUntil);
        sooner = latest < wakesBy;
        if (sooner)
            state.dueBy = latest;
        else if (state.dueBy == Clock::time_point::max())
            state.dueBy = wakesBy;
    }
    if (sooner || m_state->loop.wake)
        m_state->Wake();
    return true;
}

bool Worker::PostInstead(Task task)
{
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (m_state->stop)
            return false;
        m_state->tasks.clear();
        m_state->tasks.push_back(std::move(task));
        m_state->dueBy = Clock::time_point::min();
    }
    m_state->Wake();
    return true;
}

const std::atomic<bool>& Worker::StopFlag() const
{
    return m_state->stop;
}

const std::atomic<bool>& Worker::Channel::StopFlag() const
{
    return m_state->stop;
}

bool Worker::Channel::Tell(const std::function<void()>& tell) const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (m_state->stop)
        return false;
    tell();
    return true;
}

bool Worker::WaitUntilIdle(Clock::time_point until)
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    auto idle = [&] { return m_state->ended || (!m_state->running && m_state->tasks.empty()); };
    if (!m_state->starting)
        return m_state->tasks.empty();
    if (until == Clock::time_point::max())
    {
        m_state->changed.wait(lock, idle);
        return true;
    }
    return m_state->changed.wait_until(lock, until, idle);
}

void Worker::RequestStop()
{
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        // Under the lock, so that a thread about to wait cannot miss it.
        m_state->stop.store(true, std::memory_order_relaxed);
        m_state->tasks.clear();
        m_state->dueBy = Clock::time_point::max();
    }
    m_state->Wake();
}

bool Worker::Stop(Clock::time_point deadline)
{
    if (m_letGo)
        return false;
    bool ended = true;
    RequestStop();
    if (!m_thread.joinable())
        return true;
    {
        std::unique_lock<std::mutex> lock(m_state->mutex);
        if (deadline == Clock::time_point::max())
            m_state->changed.wait(lock, [&] { return m_state->ended; });
        else
            ended = m_state->changed.wait_until(lock, deadline, [&] { return m_state->ended; });
    }
    if (ended)
        m_thread.join();
    else
    {
        m_thread.detach();  // holds the state it needs
        m_letGo = true;
    }
    return ended;
}

void Worker::RunPosted()
{
    State& state = *m_state;
    std::unique_lock<std::mutex> lock(state.mutex);
    while (!state.tasks.empty() && !state.stop)
    {
        Task task = std::move(state.tasks.front());
        state.tasks.pop_front();
        state.running = true;
        lock.unlock();
        task();
        task = nullptr;  // what it holds goes before the worker counts as idle
        lock.lock();
        state.running = false;
    }
    if (state.tasks.empty())
        state.dueBy = Clock::time_point::max();
    state.changed.notify_all();
}

void Worker::Run(const std::shared_ptr<State>& state)
{
    if (state->loop.run)
        state->loop.run();
    else
    {
        std::unique_lock<std::mutex> lock(state->mutex);
        for (;;)
        {
            while (!state->stop && state->tasks.empty() && Clock::now() < state->lingerUntil)
                state->wake.wait_until(lock, state->lingerUntil);
            state->lingerUntil = Clock::time_point::max();
            state->wake.wait(lock, [&] { return state->stop || !state->tasks.empty(); });
            // Read afresh after each wake: a task posted meanwhile may be due sooner.
            while (!state->stop && !state->tasks.empty() && Clock::now() < state->dueBy)
                state->wake.wait_until(lock, state->dueBy);
            if (state->stop)
                break;
            if (state->tasks.empty())
                continue;
            Task task = std::move(state->tasks.front());
            state->tasks.pop_front();
            state->running = true;
            lock.unlock();
            task();
            task = nullptr;
            lock.lock();
            state->running = false;
            if (state->tasks.empty())
            {
                state->dueBy = Clock::time_point::max();
                if (state->putOff > Clock::duration::zero())
                    state->lingerUntil = Clock::now() + state->putOff;
            }
            state->changed.notify_all();
        }
    }
    std::lock_guard<std::mutex> lock(state->mutex);
    state->ended = true;
    state->changed.notify_all();
}
