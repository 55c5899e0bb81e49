#pragma once

#include <functional>
#include <string>

#include "engine/LayerColor.h"

// The prompt that announces the next question after a solved one: the partner asks whether
// to go on, the next stage's title, and an OK button. Modal; positioned by its centre; shows
// the banner while open and removes itself when OK is released.
class PreNextLayer : public engine::LayerColor {
public:
    static PreNextLayer* create(std::string nextTitle, std::function<void()> onNext);
    virtual bool init(std::string nextTitle, std::function<void()> onNext);

private:
    PreNextLayer() = default;
    // init(...) above does not hide the base's argument-less init.
    using engine::LayerColor::init;
};
