/*
 * Wraps an action in a touch listener that reacts to ENDED alone and owns the moved-in callbacks.
 */
#include "Tools/ButtonActions.h"

#include <utility>

#include "Manager/GameManager.h"
#include "engine/Button.h"

namespace ButtonActions {

void onRelease(engine::Button* button, std::function<void()> action, Sound sound, std::function<bool()> accepts)
{
    if (!button) {
        return;
    }
    button->addTouchEventListener([action = std::move(action), sound, accepts = std::move(accepts)](
                                      engine::Ref*, engine::Button::TouchEventType type) {
        // The order matters: a refused release must stop before the effect plays, and an empty
        // `accepts` counts as consent.
        if (type != engine::Button::TouchEventType::ENDED || (accepts && !accepts())) {
            return;
        }
        if (sound == Sound::Select) {
            GameManager::getInstance()->playSe(GameManager::SELECT);
        }
        if (action) {
            action();
        }
    });
}

} // namespace ButtonActions
