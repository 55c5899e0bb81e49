#pragma once

#include <functional>

#include "engine/Layer.h"

namespace engine {
class Sprite;
}

// The truth cut before stage 58: its picture fades in over 1 s, stays 2 s and fades out over
// 1 s; then the callback runs and the layer removes itself. Every touch below it is blocked
// while it exists. Of the visible size, positioned by its centre.
class CutLayer : public engine::Layer {
public:
    static constexpr float kFadeInSeconds = 1.0f;
    static constexpr float kShowSeconds = 2.0f;
    static constexpr float kFadeOutSeconds = 1.0f;

    static CutLayer* create();
    bool init() override;
    // Starts the picture's animation; the opener calls it right after adding the layer. Only
    // the first call counts.
    void start();

    // Assigned by the opener; run once when the picture has faded out.
    std::function<void()> callback;

    // Owned by the scene graph.
    engine::Sprite* picture = nullptr;

private:
    CutLayer() = default;

    bool started = false;
};
