#pragma once

#include <functional>
#include <string>

#include "engine/LayerColor.h"

// The see-the-answer screen, opened by the incorrect-answer dialog as its child: a picture that
// asks for a share, a share button and a close button. The answer unlocks only once a share of
// the stage's teaser has been handed to the host; closing returns without it. Modal;
// positioned by its centre.
class GiveupLayer : public engine::LayerColor {
public:
    // `onShared` runs once the share has been handed to the host (and only while this dialog is
    // still open); `title` is the stage's title, put in the share text.
    static GiveupLayer* create(std::function<void()> onShared, std::string title);
    virtual bool init(std::function<void()> onShared, std::string title);

private:
    // The colour layer's own init stays reachable only to the class.
    using engine::LayerColor::init;
    GiveupLayer() = default;
};
