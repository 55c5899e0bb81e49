#pragma once

#include "engine/ActionInterval.h"

namespace engine {

// Waits; used inside sequences.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    void update(float) override {}

private:
    DelayTime() = default;
};

} // namespace engine
