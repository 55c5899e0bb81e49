#pragma once

#include "engine/Node.h"

namespace engine {

// The root of one screen: a node of the visible size that ignores its anchor point.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

    // True for scenes that stand in for another during a scene change.
    virtual bool isTransition() const { return false; }

protected:
    Scene() = default;
};

} // namespace engine
