#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Work handed to the main thread from other threads (the HTTP worker). Any thread may post;
// the director drains the queue on the main thread once per frame, before the scheduler ticks.
class MainThreadQueue {
public:
    using Task = std::function<void()>;

    // The process-wide queue that the director drains.
    static MainThreadQueue& shared();

    // Runs after every post, on the posting thread: a main loop asleep while nothing needs a
    // frame wakes on it. It runs under the queue's lock, so once setWakeUp returns the one it
    // replaced never runs again; it must not use the queue. Null: none.
    void setWakeUp(std::function<void()> wakeUp);

    void post(Task task);
    // Runs every task posted before the call, in posting order. Tasks posted while draining run
    // at the next drain. Main thread only.
    void drain();
    // Drops every pending task without running it (shutdown).
    void clear();
    bool empty() const;

private:
    mutable std::mutex mutex_;
    std::vector<Task> tasks_;
    std::function<void()> wakeUp_;
};

} // namespace engine
