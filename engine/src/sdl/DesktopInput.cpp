/*
 * Turns SDL's wheel, key, right-button and motion events into calls to the engine's own input
 * dispatchers, and answers false for whatever it does not carry. Keys go through a fixed table of
 * SDL keycodes; pointer positions go through the caller's toDesign just before they are
 * dispatched. Mouse events that SDL makes up from touches are declined in the wheel, button and
 * motion cases, so a finger does not act as a mouse as well. No state is kept between calls.
 */
#include "sdl/DesktopInput.h"

#include <optional>

#include <SDL.h>

#include "engine/InputEvents.h"

namespace engine {

namespace {

// Matches keycodes, which follow the keyboard layout, rather than physical key positions. An empty
// result makes the caller report the key as not raised.
std::optional<Key> keyOf(const SDL_Keysym& keysym) {
    const bool shift = (keysym.mod & KMOD_SHIFT) != 0;
    switch (keysym.sym) {
    case SDLK_PLUS:
    case SDLK_KP_PLUS:
    // The key that types "+" with shift: "=" on ANSI keyboards, ";" on Japanese ones.
    case SDLK_EQUALS:
        return Key::Plus;
    // Only this key depends on shift: ";" alone gives nothing and shift with ";" gives Plus, while
    // "=" gives Plus either way.
    case SDLK_SEMICOLON:
        return shift ? std::optional<Key>(Key::Plus) : std::nullopt;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
        return Key::Minus;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
        return Key::Enter;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_ESCAPE:
    // A phone's back button.
    case SDLK_AC_BACK:
        return Key::Escape;
    case SDLK_PAGEUP:
        return Key::PageUp;
    case SDLK_PAGEDOWN:
        return Key::PageDown;
    case SDLK_HOME:
        return Key::Home;
    case SDLK_END:
        return Key::End;
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_F11:
        return Key::F11;
    default:
        return std::nullopt;
    }
}

} // namespace

bool dispatchDesktopInput(const SDL_Event& event, const std::function<Vec2(int x, int y)>& toDesign) {
    switch (event.type) {
    case SDL_MOUSEWHEEL: {
        if (event.wheel.which == SDL_TOUCH_MOUSEID) {
            return false;
        }
        // The precise value keeps fractions of a step from smooth wheels and touchpads; the
        // whole-number one stands in when it is zero.
        float steps = event.wheel.preciseY != 0.0f ? event.wheel.preciseY : static_cast<float>(event.wheel.y);
        // A flipped wheel reports the opposite sign, so 1.5 becomes -1.5 here.
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
            steps = -steps;
        }
        // A purely sideways scroll ends up here, with no vertical step to pass on.
        if (steps == 0.0f) {
            return false;
        }
        dispatchMouseWheel(steps, toDesign(event.wheel.mouseX, event.wheel.mouseY));
        return true;
    }
    case SDL_KEYDOWN:
        if (std::optional<Key> key = keyOf(event.key.keysym)) {
            dispatchKeyPress(*key, event.key.repeat != 0, (event.key.keysym.mod & KMOD_ALT) != 0);
            return true;
        }
        return false;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_RIGHT) {
            return false;
        }
        dispatchMouseRightClick(toDesign(event.button.x, event.button.y));
        return true;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) {
            return false;
        }
        dispatchMouseMove(toDesign(event.motion.x, event.motion.y));
        return true;
    default:
        return false;
    }
}

} // namespace engine
