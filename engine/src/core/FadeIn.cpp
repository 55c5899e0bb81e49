/*
 * Fades a node to full opacity, 255, from its opacity at start.
 */
#include "engine/FadeIn.h"

namespace engine {

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn();
    action->initWithDuration(duration, 255);
    action->autorelease();
    return action;
}

} // namespace engine
