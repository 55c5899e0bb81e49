#pragma once

#include "engine/Color.h"

namespace engine {
class LayerColor;
class Node;
} // namespace engine

// The shape every gameplay dialog shares. Each dialog derives from the colour layer directly
// and calls these from its own init, so the shape is written once:
// - a colour layer of the visible size, anchored at its centre (the opener places it at the
//   scene's centre);
// - modal: every touch that nothing drawn above the dialog claims ends at the dialog.
class DialogShape {
public:
    // Initialises the colour layer with `colour` and gives it the dialog's size and anchor.
    // False when the colour layer cannot be initialised.
    static bool initDialog(engine::LayerColor& dialog, const engine::Color4B& colour);
    static void swallowTouches(engine::Node& dialog);
};
