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
};

} // namespace engine
