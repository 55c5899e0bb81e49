#pragma once

#include "engine/Action.h"

namespace engine {

// An action that lasts a given time; step() turns elapsed time into update(t).
class ActionInterval : public Action {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    float getDuration() const override { return duration_; }
    // Seconds stepped since start (may pass the duration by up to one step).
    double getElapsed() const { return elapsed_; }

protected:
    bool initWithDuration(float duration);

    float duration_ = 0.0f;
    double elapsed_ = 0.0;
};

} // namespace engine
