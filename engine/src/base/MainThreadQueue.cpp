/*
 * Collects tasks under a mutex and runs them, in the order posted, on whichever thread calls
 * drain. Each post also calls the wake-up function if one is set.
 */
#include "engine/MainThreadQueue.h"

namespace engine {

MainThreadQueue& MainThreadQueue::shared() {
    static MainThreadQueue queue;
    return queue;
}

void MainThreadQueue::setWakeUp(std::function<void()> wakeUp) {
    std::lock_guard lock(mutex_);
    wakeUp_ = std::move(wakeUp);
}

void MainThreadQueue::post(Task task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    if (wakeUp_) {
        wakeUp_();
    }
}

void MainThreadQueue::drain() {
    std::vector<Task> tasks;
    {
        std::lock_guard lock(mutex_);
        // Taking the whole list lets tasks run without the lock, so they may post again; what they
        // post waits for the next drain.
        tasks.swap(tasks_);
    }
    for (Task& task : tasks) {
        task();
    }
}

void MainThreadQueue::clear() {
    std::vector<Task> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(tasks_);
    }
    // Destroy the tasks outside the lock: their captures may post again.
}

bool MainThreadQueue::empty() const {
    std::lock_guard lock(mutex_);
    return tasks_.empty();
}

} // namespace engine
