/*
 * Shifts a node by a fixed offset over a duration, measured from where it stands at start.
 */
#include "engine/MoveBy.h"

#include "engine/Node.h"

namespace engine {

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* action = new MoveBy();
    action->initWithDuration(duration);
    action->delta_ = delta;
    action->autorelease();
    return action;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target ? target->getPosition() : Vec2{};
}

void MoveBy::update(float t) {
    if (target_) {
        // Computed from start_, so a position set by others in between is overwritten, not added
        // to.
        target_->setPosition(start_ + delta_ * t);
    }
}

} // namespace engine
