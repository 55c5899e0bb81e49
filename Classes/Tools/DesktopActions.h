#pragma once

#include "engine/Vec2.h"

namespace engine {
class Button;
class Node;
class ScrollView;
} // namespace engine

// What a screen does for a player at a computer, beyond touches: the title, the stage select
// and a stage answer DesktopControls with it when no dialog of theirs is on top.
class DesktopActions {
public:
    virtual ~DesktopActions() = default;

    // Enter and Space: the screen's next step (one more line of the chat, its default
    // button). True when something happened.
    virtual bool advance() = 0;
    // Esc and the right button: the screen's back, with the confirmation it asks for. True when
    // something happened.
    virtual bool goBack() = 0;
    // What the wheel, the page keys and the arrows scroll, or null.
    virtual engine::ScrollView* scrollTarget() const { return nullptr; }
    // Whether a click at `worldPoint` on the scroll target acts (a row to pick or open), for
    // the pointer's hand. Buttons need not be named here.
    virtual bool isTappable(engine::Vec2 worldPoint) const;

    // Presses `button` as a click on its middle would, when a click there would reach it: it is
    // on screen, enabled, and nothing lies over it (the host's overlays included). True when it
    // was pressed.
    static bool click(engine::Button* button);
    // A click on `node`'s middle, when a click there would meet `node` or one of its children:
    // the whole-screen taps (the tap-to-continue screen, the ending), the host's own closes.
    static bool tap(engine::Node* node);
};
