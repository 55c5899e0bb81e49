/*
 * Turns input into custom events: each function fills a payload struct and sends it through the
 * director's dispatcher under the payload's own name.
 */
#include "engine/InputEvents.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"

namespace engine {

namespace {

template <typename Payload>
void dispatch(Payload payload) {
    // Listeners get a pointer to this function's local copy, which is gone once dispatch()
    // returns.
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(Payload::kEventName, &payload);
}

} // namespace

void dispatchMouseWheel(float steps, Vec2 location) {
    dispatch(MouseWheelEvent{steps, location});
}

void dispatchKeyPress(Key key, bool repeat, bool alt) {
    dispatch(KeyPressEvent{key, repeat, alt});
}

void dispatchMouseRightClick(Vec2 location) {
    dispatch(MouseRightClickEvent{location});
}

void dispatchMouseMove(Vec2 location) {
    dispatch(MouseMoveEvent{location});
}

} // namespace engine
