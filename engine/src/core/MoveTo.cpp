/*
 * Moves a node in a straight line from its position at start to a fixed end point.
 */
#include "engine/MoveTo.h"

#include "engine/Node.h"

namespace engine {

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* action = new MoveTo();
    action->initWithDuration(duration);
    action->end_ = position;
    action->autorelease();
    return action;
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target ? target->getPosition() : Vec2{};
}

void MoveTo::update(float t) {
    if (target_) {
        // At the end end_ is set directly, since the interpolation could miss it by float
        // rounding.
        target_->setPosition(t >= 1.0f ? end_ : start_ + (end_ - start_) * t);
    }
}

} // namespace engine
