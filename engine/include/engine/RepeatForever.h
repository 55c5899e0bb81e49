#pragma once

#include "engine/Action.h"
#include "engine/ActionInterval.h"
#include "engine/RefPtr.h"

namespace engine {

// Restarts an interval action each time it ends, carrying the leftover time. Never done.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override { return false; }

private:
    RepeatForever() = default;

    RefPtr<ActionInterval> inner_;
};

} // namespace engine
