#pragma once

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Node;

// Per-frame updates and named timers, ticked by the director once per frame.
//
// Targets are nodes, not owned: a node unschedules itself when it is cleaned up or destroyed.
// While a callback runs its target is retained, so a node may remove itself from inside its
// own callback. Callbacks scheduled during a tick first run at the next tick.
//
// Timers keep to the clock, ticked or not: time the loop sleeps through (passTime) counts for
// them as ticks do. Per-frame callbacks (updates, and timers of interval 0 after their first
// call) run with the frames there are and never ask for one: what they change marks the scene
// for a redraw, and that brings the next frame.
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

    // Seconds until the earliest timer call that waits for its time (a first call, or the next
    // call of a timer with an interval) is due, counted from the last tick; 0 when one is due
    // at the next tick. None while no such call is scheduled (paused timers do not count).
    std::optional<double> nextDue() const;
    // Time that passed without a tick. Every running timer counts it towards its next call,
    // which comes with the next tick once due (one call at most, however long the time);
    // updates do not see it.
    void passTime(double seconds);

private:
    struct Timer;
    struct UpdateEntry;
    Timer* findTimer(const std::string& key, const Node* target);

    std::vector<UpdateEntry> updates_;
    std::vector<Timer> timers_;
    bool ticking_ = false;
};

} // namespace engine
