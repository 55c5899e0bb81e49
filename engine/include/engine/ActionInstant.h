#pragma once

#include "engine/Action.h"

namespace engine {

// An action that happens at once: its first step calls update(1) and it is done.
class ActionInstant : public Action {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

private:
    bool done_ = false;
};

} // namespace engine
