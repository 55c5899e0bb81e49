#pragma once

#include "engine/Node.h"

namespace engine {

// A node of the visible size that ignores its anchor point (its position places its
// bottom-left corner), the base of the game's screens and overlays.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

protected:
    Layer() = default;
};

} // namespace engine
