#pragma once

#include <cstdint>

#include "engine/ActionInterval.h"

namespace engine {

// Changes the target's opacity to a value.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo() = default;
    bool initWithDuration(float duration, uint8_t opacity);

    uint8_t from_ = 255;
    uint8_t to_ = 255;
};

} // namespace engine
