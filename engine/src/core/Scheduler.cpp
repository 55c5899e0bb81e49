#include "engine/Scheduler.h"

#include <algorithm>
#include <memory>

#include "engine/Node.h"
#include "engine/RefPtr.h"

namespace engine {

namespace {
// Same slack as the actions: 60 ticks of 1/60 s add up to one second.
constexpr double kTimeEpsilon = 1e-4;
} // namespace

struct Scheduler::UpdateEntry {
    Node* target; // not owned
    bool paused;
    bool removed;
};

struct Scheduler::Timer {
    Node* target; // not owned
    std::string key;
    // Shared so that a callback keeps existing while it runs, even if it reschedules its key.
    std::shared_ptr<std::function<void(float)>> callback;
    double interval;
    double delay;
    unsigned repeat;  // further calls after the first (kRepeatForever: no limit)
    unsigned calls = 0;
    double elapsed = 0.0;
    bool paused;
    bool removed = false;

    // Seconds from the last call (or the start) to the next one.
    double wait() const { return calls == 0 && delay > 0.0 ? delay : interval; }
    // A timer of interval 0 after its first call runs with every tick.
    bool perFrame() const { return calls > 0 && interval <= 0.0; }
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::scheduleUpdate(Node* target, bool paused) {
    for (UpdateEntry& entry : updates_) {
        if (entry.target == target && !entry.removed) {
            entry.paused = paused;
            return;
        }
    }
    updates_.push_back(UpdateEntry{target, paused, false});
}

void Scheduler::unscheduleUpdate(Node* target) {
    for (UpdateEntry& entry : updates_) {
        if (entry.target == target) {
            entry.removed = true;
        }
    }
}

Scheduler::Timer* Scheduler::findTimer(const std::string& key, const Node* target) {
    for (Timer& timer : timers_) {
        if (!timer.removed && timer.target == target && timer.key == key) {
            return &timer;
        }
    }
    return nullptr;
}

void Scheduler::schedule(std::function<void(float)> callback, Node* target,
                         const std::string& key, float interval, unsigned repeat, float delay,
                         bool paused) {
    if (!callback) {
        return;
    }
    if (Timer* existing = findTimer(key, target)) {
        // Replaced, not edited in place: a replacement made during a tick waits for the next one.
        existing->removed = true;
    }
    Timer timer{target,
                key,
                std::make_shared<std::function<void(float)>>(std::move(callback)),
                std::max(0.0, static_cast<double>(interval)),
                std::max(0.0, static_cast<double>(delay)),
                repeat,
                0,
                0.0,
                paused};
    timers_.push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, const Node* target) {
    for (Timer& timer : timers_) {
        if (timer.target == target && timer.key == key) {
            timer.removed = true;
        }
    }
}

bool Scheduler::isScheduled(const std::string& key, const Node* target) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& timer) {
        return !timer.removed && timer.target == target && timer.key == key;
    });
}

void Scheduler::unscheduleAllForTarget(const Node* target) {
    for (UpdateEntry& entry : updates_) {
        if (entry.target == target) {
            entry.removed = true;
        }
    }
    for (Timer& timer : timers_) {
        if (timer.target == target) {
            timer.removed = true;
        }
    }
}

void Scheduler::unscheduleAll() {
    for (UpdateEntry& entry : updates_) {
        entry.removed = true;
    }
    for (Timer& timer : timers_) {
        timer.removed = true;
    }
    if (!ticking_) {
        updates_.clear();
        timers_.clear();
    }
}

void Scheduler::pauseTarget(const Node* target) {
    for (UpdateEntry& entry : updates_) {
        if (entry.target == target) {
            entry.paused = true;
        }
    }
    for (Timer& timer : timers_) {
        if (timer.target == target) {
            timer.paused = true;
        }
    }
}

void Scheduler::resumeTarget(const Node* target) {
    for (UpdateEntry& entry : updates_) {
        if (entry.target == target) {
            entry.paused = false;
        }
    }
    for (Timer& timer : timers_) {
        if (timer.target == target) {
            timer.paused = false;
        }
    }
}

std::optional<double> Scheduler::nextDue() const {
    std::optional<double> earliest;
    for (const Timer& timer : timers_) {
        if (timer.removed || timer.paused || timer.perFrame()) {
            continue;
        }
        // The same slack as update(): a call this close to its time is due.
        const double left = std::max(0.0, timer.wait() - timer.elapsed - kTimeEpsilon);
        if (!earliest || left < *earliest) {
            earliest = left;
        }
    }
    return earliest;
}

void Scheduler::passTime(double seconds) {
    if (seconds <= 0.0) {
        return;
    }
    for (Timer& timer : timers_) {
        if (timer.removed || timer.paused) {
            continue;
        }
        timer.elapsed += seconds;
        // However long the sleep, a timer owes one call for it at most, as the loop's restart
        // after a stall makes it owe none: a repeating timer never races to catch up.
        if (!timer.perFrame() && timer.wait() > 0.0) {
            timer.elapsed = std::min(timer.elapsed, timer.wait());
        }
    }
}

void Scheduler::update(float dt) {
    ticking_ = true;

    // Entries added by the callbacks land past these counts and wait for the next tick. The
    // vectors may grow while a callback runs, so entries are always re-read by index.
    const std::size_t updateCount = updates_.size();
    for (std::size_t i = 0; i < updateCount; ++i) {
        if (updates_[i].removed || updates_[i].paused) {
            continue;
        }
        RefPtr<Node> target(updates_[i].target);
        target->update(dt);
    }

    const std::size_t timerCount = timers_.size();
    for (std::size_t i = 0; i < timerCount; ++i) {
        if (timers_[i].removed || timers_[i].paused) {
            continue;
        }
        Timer& timer = timers_[i];
        timer.elapsed += static_cast<double>(dt);
        const double wait = timer.wait();
        if (timer.elapsed + kTimeEpsilon < wait) {
            continue;
        }
        const float passed = static_cast<float>(timer.elapsed);
        // The remainder carries over so that repeating timers keep their rhythm.
        timer.elapsed = wait > 0.0 ? std::max(0.0, timer.elapsed - wait) : 0.0;
        ++timer.calls;
        const bool last = timer.repeat != kRepeatForever && timer.calls > timer.repeat;
        if (last) {
            timer.removed = true;
        }
        auto callback = timer.callback; // `timer` may move while the callback runs
        RefPtr<Node> target(timer.target);
        (*callback)(passed);
    }

    ticking_ = false;
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(),
                                  [](const UpdateEntry& entry) { return entry.removed; }),
                   updates_.end());
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [](const Timer& timer) { return timer.removed; }),
                  timers_.end());
}

} // namespace engine
