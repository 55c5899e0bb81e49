#pragma once

#include <functional>

#include "engine/Layer.h"

namespace engine {
class Sprite;
}

// The ending after stage 60: its illustration fades in over 2 s, and the first touch after
// that runs the callback, once; touches before it do nothing. A touch counts when it begins.
// Every touch below it is blocked while it exists. Of the visible size, positioned by its
// centre.
class EndLayer : public engine::Layer {
public:
    static constexpr float kFadeInSeconds = 2.0f;

    static EndLayer* create();
    bool init() override;
    // Starts the fade-in; the opener calls it right after adding the layer. Only the first call
    // counts.
    void start();

    // Run by the first touch once the illustration is in; leaves the running scene with a
    // 0.5 s fade unless the opener replaces it.
    std::function<void()> callback;

    // Owned by the scene graph.
    engine::Sprite* picture = nullptr;
    // True once the illustration has fully faded in.
    bool closable = false;

private:
    EndLayer() = default;
    bool onTouchBegan();

    bool started = false;
    bool closed = false;
};
