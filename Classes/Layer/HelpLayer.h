#pragma once

#include <functional>

#include "engine/LayerColor.h"

// The help screen of the reasoning part, on opaque white: a button that shows the stage's
// question again and a button that leaves the stage. Modal; positioned by its centre; shows
// the rectangle banner while open.
class HelpLayer : public engine::LayerColor {
public:
    // `onConfirm` runs on the confirmation button; the dialog stays open and its opener closes
    // it. `onReturn` runs on the return button, after which the dialog closes itself.
    static HelpLayer* create(std::function<void()> onConfirm, std::function<void()> onReturn);
    using engine::LayerColor::init;
    virtual bool init(std::function<void()> onConfirm, std::function<void()> onReturn);

    // Hides the banner and removes the dialog.
    void close();

private:
    HelpLayer() = default;
};
