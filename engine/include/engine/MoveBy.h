#pragma once

#include "engine/ActionInterval.h"
#include "engine/Vec2.h"

namespace engine {

// Moves the target's position by an offset.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy() = default;

    Vec2 start_;
    Vec2 delta_;
};

} // namespace engine
