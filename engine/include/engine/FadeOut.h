#pragma once

#include "engine/FadeTo.h"

namespace engine {

// Fades the target to transparent.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);

private:
    FadeOut() = default;
};

} // namespace engine
