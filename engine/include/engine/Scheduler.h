#pragma once

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace engine {

class Node;

// Per-frame updates and named timers, ticked by the director once per frame.
//
// Targets are nodes, not owned: a node unschedules itself when it is cleaned up or destroyed.
// While a callback runs its target is retained, so a node may remove itself from inside its
// own callback. Callbacks scheduled during a tick first run at the next tick.
class Scheduler {
public:
    static constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max();

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Calls target->update(dt) every tick.
    void scheduleUpdate(Node* target, bool paused);
    void unscheduleUpdate(Node* target);
    // Calls `callback(elapsed)` every `interval` seconds (every tick when 0), after a first wait
    // of `delay`, `repeat` more times after the first call (kRepeatForever: until unscheduled).
    // A key already scheduled for the target is replaced.
    void schedule(std::function<void(float)> callback, Node* target, const std::string& key,
                  float interval, unsigned repeat, float delay, bool paused);
    void unschedule(const std::string& key, const Node* target);
    bool isScheduled(const std::string& key, const Node* target) const;
    // Both the update and every timer of the target.
    void unscheduleAllForTarget(const Node* target);
    void unscheduleAll();

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);

    void update(float dt);

private:
    struct Timer;
    struct UpdateEntry;
    Timer* findTimer(const std::string& key, const Node* target);

    std::vector<UpdateEntry> updates_;
    std::vector<Timer> timers_;
    bool ticking_ = false;
};

} // namespace engine
