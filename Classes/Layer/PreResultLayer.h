#pragma once

#include <functional>

#include "engine/LayerColor.h"

// The tap-to-continue screen after an answer is confirmed: one picture on opaque white, and
// any tap on the screen leads on. Modal; positioned by its centre; removes itself on the tap.
class PreResultLayer : public engine::LayerColor {
public:
    static PreResultLayer* create(std::function<void()> onTap);
    virtual bool init(std::function<void()> onTap);

private:
    // The colour layer's own init stays reachable only to the class.
    using engine::LayerColor::init;
    PreResultLayer() = default;
};
