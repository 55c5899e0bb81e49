/*
 * Wraps a callable as an action that finishes in one step.
 */
#pragma once

#include <functional>

#include "engine/ActionInstant.h"

namespace engine {

// Calls a function once.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    void update(float t) override;

private:
    CallFunc() = default;

    // Captured raw pointers are not retained.
    std::function<void()> function_;
};

} // namespace engine
