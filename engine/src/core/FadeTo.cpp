/*
 * Moves a node's opacity in a straight line from its value at start to a fixed end value.
 */
#include "engine/FadeTo.h"

#include <cmath>

#include "engine/Node.h"

namespace engine {

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* action = new FadeTo();
    action->initWithDuration(duration, opacity);
    action->autorelease();
    return action;
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
    to_ = opacity;
    return ActionInterval::initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target ? target->getOpacity() : 255;
}

void FadeTo::update(float t) {
    if (target_) {
        float value = from_ + (static_cast<float>(to_) - from_) * t;
        // From 255 to 0 at t = 0.5 the value is 127.5, which lround makes 128; a bare cast would
        // give 127.
        target_->setOpacity(static_cast<uint8_t>(std::lround(value)));
    }
}

} // namespace engine
