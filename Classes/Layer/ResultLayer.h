#pragma once

#include <functional>

#include "engine/LayerColor.h"

// The verdict over the darkened chat: correct or incorrect, with a close button. Modal;
// positioned by its centre; shows the banner while open, hides it and removes itself on close.
class ResultLayer : public engine::LayerColor {
public:
    // `isCorrect` picks the verdict picture; `onClose` runs when the close button is released.
    static ResultLayer* create(bool isCorrect, std::function<void()> onClose);
    virtual bool init(bool isCorrect, std::function<void()> onClose);

private:
    // The colour layer's own init stays reachable only to the class.
    using engine::LayerColor::init;
    ResultLayer() = default;
};
