/*
 * Adds up frame times and turns them into a progress from 0 to 1 that is passed to update.
 */
#include "engine/ActionInterval.h"

#include <algorithm>

namespace engine {

bool ActionInterval::initWithDuration(float duration) {
    duration_ = std::max(0.0f, duration);
    elapsed_ = 0.0;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.0;
}

bool ActionInterval::isDone() const { return elapsed_ + kTimeEpsilon >= static_cast<double>(duration_); }

void ActionInterval::step(float dt) {
    elapsed_ += static_cast<double>(dt);
    float t = 1.0f;
    // A zero duration already counts as done, which avoids dividing by it; 0.5 s into 2 s gives
    // 0.25.
    if (!isDone()) {
        t = static_cast<float>(std::clamp(elapsed_ / static_cast<double>(duration_), 0.0, 1.0));
    }
    update(t);
}

} // namespace engine
