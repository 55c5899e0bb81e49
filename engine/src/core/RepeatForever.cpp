#include "engine/RepeatForever.h"

namespace engine {

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        return nullptr;
    }
    auto* repeat = new RepeatForever();
    repeat->inner_ = action;
    repeat->autorelease();
    return repeat;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    Node* target = target_;
    inner_->step(dt);
    // Restart as often as the step covers whole rounds, carrying the leftover time. An inner
    // action without duration restarts once per step.
    while (target_ == target && target && inner_->isDone()) {
        const double over = inner_->getElapsed() - static_cast<double>(inner_->getDuration());
        inner_->stop();
        inner_->startWithTarget(target);
        if (static_cast<double>(inner_->getDuration()) <= kTimeEpsilon || over <= 0.0) {
            break;
        }
        inner_->step(static_cast<float>(over));
    }
}

void RepeatForever::update(float t) { inner_->update(t); }

} // namespace engine
