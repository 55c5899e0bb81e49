/*
 * Holds a start and an end factor for each axis, so one action can change x and y by different
 * amounts over the same duration.
 */
#pragma once

#include "engine/ActionInterval.h"

namespace engine {

// Changes the target's x and y scale.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ScaleTo() = default;

    float startX_ = 1.0f;
    float startY_ = 1.0f;
    float endX_ = 1.0f;
    float endY_ = 1.0f;
};

} // namespace engine
