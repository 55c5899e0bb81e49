#pragma once

#include <optional>
#include <vector>

#include "engine/InputEvents.h"
#include "engine/MouseCursor.h"
#include "engine/RefPtr.h"
#include "engine/Vec2.h"

namespace engine {
class EventListenerCustom;
class Node;
} // namespace engine

// The keyboard and mouse conventions of story games on a computer, on top of the touches the
// game is built on (the left button stays a touch):
// - Enter, Space: the top dialog's default button, else the running screen's next step;
// - Esc, the right button: the close of the host's overlay, else the top dialog's close or
//   back, else the screen's back with its confirmation;
// - the wheel, PageUp / PageDown, Home / End, Up / Down: scroll the screen's chat by a fixed
//   step, never past its ends, while no dialog is open (the picture viewer zooms instead);
// - F11, Alt+Enter: full screen on and off;
// - the pointer: a hand over whatever acts on a click, the arrow elsewhere.
// A key held down repeats only the scrolling. The running screen is asked through
// DesktopActions; its dialogs are known by name. Made at launch and dropped at terminate (it
// frees the system's pointers); main thread only.
class DesktopControls {
public:
    enum class Command { None, Advance, Back, LineUp, LineDown, PageUp, PageDown, ToTop, ToBottom, FullScreen };

    // Design units one notch of the wheel and one arrow key scroll.
    static constexpr float kScrollStep = 120.0f;

    DesktopControls();
    ~DesktopControls();
    DesktopControls(const DesktopControls&) = delete;
    DesktopControls& operator=(const DesktopControls&) = delete;

    static Command commandFor(engine::Key key, bool alt);
    // Carries `command` out on the running screen; true when something happened.
    bool run(Command command);

    engine::MouseCursor::Shape getCursorShape() const { return cursor_.getShape(); }

private:
    void onKey(const engine::KeyPressEvent& key);
    // Scrolls the running screen's chat by `towardsTop` design units; false when nothing moved.
    bool scroll(float towardsTop);
    void updateCursor();

    std::vector<engine::RefPtr<engine::EventListenerCustom>> listeners_;
    engine::MouseCursor cursor_;
    // Where the mouse pointer was last seen, in design units; nothing before it moves.
    std::optional<engine::Vec2> pointer_;
    // The target of the per-frame cursor update, never in a scene.
    engine::RefPtr<engine::Node> ticker_;
};
