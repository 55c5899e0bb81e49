#pragma once

#include "engine/Vec2.h"

namespace engine {

// Desktop input that is not a touch: the mouse wheel, the keys below, the right button and the
// pointer's moves. Each arrives as a custom event on the director's event dispatcher, under the
// name below; while the listeners run, the event's user data points at the payload (valid
// during the call only). Main thread only.
struct MouseWheelEvent {
    static constexpr const char* kEventName = "engine_mouse_wheel";
    // Notches turned, fractional on smooth wheels and touchpads; positive away from the user
    // (the wheel "up"), whatever the system's scrolling direction.
    float steps = 0.0f;
    // The pointer, in world design units.
    Vec2 location;
};

// Keys by what they type, so that the same key is reported on every keyboard layout. Enter is
// either Enter key (main or keypad).
enum class Key { Plus, Minus, Enter, Space, Escape, PageUp, PageDown, Home, End, Up, Down, Left, Right, F11 };

struct KeyPressEvent {
    static constexpr const char* kEventName = "engine_key_press";
    Key key = Key::Plus;
    // The system's auto-repeat of a key held down.
    bool repeat = false;
    // Either Alt key is held (Alt+Enter).
    bool alt = false;
};

// The right mouse button pressed (the left one is a touch).
struct MouseRightClickEvent {
    static constexpr const char* kEventName = "engine_mouse_right_click";
    // The pointer, in world design units.
    Vec2 location;
};

// The mouse pointer moved over the window, with or without a button held.
struct MouseMoveEvent {
    static constexpr const char* kEventName = "engine_mouse_move";
    // The pointer, in world design units.
    Vec2 location;
};

// Raise the events (the desktop loop; tests and scripts standing in for it).
void dispatchMouseWheel(float steps, Vec2 location);
void dispatchKeyPress(Key key, bool repeat = false, bool alt = false);
void dispatchMouseRightClick(Vec2 location);
void dispatchMouseMove(Vec2 location);

} // namespace engine
