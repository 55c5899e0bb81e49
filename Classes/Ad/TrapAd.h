#pragma once

#include "engine/LayerColor.h"

// The ad trap: a dimmed full-screen overlay that asks the host for the rectangle banner over
// it and offers one close button near the bottom. Nothing beneath can be touched until it is
// closed. Positioned by its centre; hides the banner and removes itself on close.
class TrapAd : public engine::LayerColor {
public:
    static TrapAd* create();
    bool init() override;

private:
    TrapAd() = default;
};
