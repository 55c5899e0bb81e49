/*
 * Wraps another interval action and bends its progress into a bounce. The wrapper keeps the time;
 * the inner action is started and stopped along with it but never stepped, only fed the eased
 * value through update.
 */
#include "engine/EaseBounceOut.h"

namespace engine {

EaseBounceOut* EaseBounceOut::create(ActionInterval* action) {
    if (!action) {
        return nullptr;
    }
    auto* ease = new EaseBounceOut();
    ease->initWithDuration(action->getDuration());
    ease->inner_ = action;
    ease->autorelease();
    return ease;
}

float EaseBounceOut::bounceOut(float t) {
    // Four parabolic arcs of falling height; the first reaches 1 at t = 1 / 2.75.
    constexpr float k = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) {
        return k * t * t;
    }
    if (t < 2.0f / d) {
        // Centres the arc on 1.5 / 2.75, its low point of 0.75; half a unit to either side adds
        // 0.25, so it meets its neighbours at 1.
        t -= 1.5f / d;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return k * t * t + 0.984375f;
}

void EaseBounceOut::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseBounceOut::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void EaseBounceOut::update(float t) { inner_->update(t >= 1.0f ? 1.0f : bounceOut(t)); }

} // namespace engine
