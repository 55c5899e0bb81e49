#pragma once

#include <functional>
#include <string>

#include "engine/LayerColor.h"

// The screen after a wrong answer, on opaque white: try again, a hint, see the answer (after a
// share, through GiveupLayer opened above it) or back to the stage list. Building it plays the
// incorrect sound, shows the banner and counts towards the incorrect-answer interstitial.
// Modal; positioned by its centre.
class IncorrectLayer : public engine::LayerColor {
public:
    // `onRetry`, `onList` and `onHint` run when their buttons are released; `onAnswer` once a
    // share from the see-the-answer dialog has been handed to the host. `title` (the stage's)
    // goes into that share.
    static IncorrectLayer* create(std::function<void()> onRetry, std::function<void()> onAnswer,
                                  std::function<void()> onList, std::function<void()> onHint,
                                  std::string title);
    virtual bool init(std::function<void()> onRetry, std::function<void()> onAnswer,
                      std::function<void()> onList, std::function<void()> onHint, std::string title);

private:
    // The colour layer's own init stays reachable only to the class.
    using engine::LayerColor::init;
    IncorrectLayer() = default;
};
