#include "sdl/DesktopInput.h"

#include <optional>

#include <SDL.h>

#include "engine/InputEvents.h"

namespace engine {

namespace {

std::optional<Key> keyOf(const SDL_Keysym& keysym) {
    const bool shift = (keysym.mod & KMOD_SHIFT) != 0;
    switch (keysym.sym) {
    case SDLK_PLUS:
    case SDLK_KP_PLUS:
    // The key that types "+" with shift: "=" on ANSI keyboards, ";" on Japanese ones.
    case SDLK_EQUALS:
        return Key::Plus;
    case SDLK_SEMICOLON:
        return shift ? std::optional<Key>(Key::Plus) : std::nullopt;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
        return Key::Minus;
    default:
        return std::nullopt;
    }
}

} // namespace

bool dispatchDesktopInput(const SDL_Event& event, const std::function<Vec2(int x, int y)>& toDesign) {
    switch (event.type) {
    case SDL_MOUSEWHEEL: {
        if (event.wheel.which == SDL_TOUCH_MOUSEID) {
            return true;
        }
        float steps = event.wheel.preciseY != 0.0f ? event.wheel.preciseY : static_cast<float>(event.wheel.y);
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
            steps = -steps;
        }
        if (steps != 0.0f) {
            dispatchMouseWheel(steps, toDesign(event.wheel.mouseX, event.wheel.mouseY));
        }
        return true;
    }
    case SDL_KEYDOWN:
        if (std::optional<Key> key = keyOf(event.key.keysym)) {
            dispatchKeyPress(*key, event.key.repeat != 0);
        }
        return true;
    default:
        return false;
    }
}

} // namespace engine
