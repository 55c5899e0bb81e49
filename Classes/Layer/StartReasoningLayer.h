#pragma once

#include <functional>
#include <string>

#include "engine/LayerColor.h"

// The prompt between reading the chat and reasoning: the stage's question in the player's
// bubble and a button that starts the reasoning. Modal; positioned by its centre; removes
// itself when its button is released.
class StartReasoningLayer : public engine::LayerColor {
public:
    // `stageId` is accepted and not used.
    static StartReasoningLayer* create(std::string question, std::function<void()> onStart, int stageId);
    virtual bool init(std::string question, std::function<void()> onStart, int stageId);

private:
    StartReasoningLayer() = default;
    // init(...) above does not hide the base's argument-less init.
    using engine::LayerColor::init;
};
