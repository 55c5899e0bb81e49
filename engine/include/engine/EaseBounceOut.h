#pragma once

#include "engine/ActionInterval.h"
#include "engine/RefPtr.h"

namespace engine {

// Plays an interval action with a bounce at its end: the motion overshoots nothing, but lands
// and bounces three times, lower each time, before it settles.
class EaseBounceOut : public ActionInterval {
public:
    static EaseBounceOut* create(ActionInterval* action);
    // The curve itself: 0 at 0, 1 at 1, with three decreasing bounces before the end.
    static float bounceOut(float t);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    EaseBounceOut() = default;

    RefPtr<ActionInterval> inner_;
};

} // namespace engine
