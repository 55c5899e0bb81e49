#pragma once

#include "engine/Vec2.h"

namespace engine {

class Button;
class Node;

// What a click at a world point would meet, for the desktop's pointer (the hand over what acts
// on a click) and for presses made from the keyboard.

// The topmost node of `root`'s tree (`root` included) whose content box holds `worldPoint`:
// in draw order, visible with every ancestor, not clipped away by a scroll view. Nodes with
// an empty box (plain groups) are passed over. Null when none holds it.
Node* nodeAt(Node* root, Vec2 worldPoint);

// The button that the node at `worldPoint` is or lies in, when that button takes clicks now
// (visible, enabled, touch enabled). Null otherwise, also when something drawn above the
// button covers the point.
Button* buttonAt(Node* root, Vec2 worldPoint);

} // namespace engine
