#include "engine/InputEvents.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"

namespace engine {

void dispatchMouseWheel(float steps, Vec2 location) {
    MouseWheelEvent event{steps, location};
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(MouseWheelEvent::kEventName,
                                                                      &event);
}

void dispatchKeyPress(Key key, bool repeat) {
    KeyPressEvent event{key, repeat};
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(KeyPressEvent::kEventName,
                                                                      &event);
}

} // namespace engine
