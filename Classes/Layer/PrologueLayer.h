#pragma once

#include <functional>

#include "engine/Layer.h"

namespace engine {
class Label;
}

// The heroine's opening monologue, scrolled once from below the bottom edge to above the top
// over its picture in 30 s; half a second later the callback runs. It cannot be skipped, and
// every touch below it is blocked while it exists. Of the visible size, positioned by its
// centre; it stays in place after its callback.
class PrologueLayer : public engine::Layer {
public:
    static constexpr float kScrollSeconds = 30.0f;
    static constexpr float kWaitSeconds = 0.5f;

    static PrologueLayer* create();
    bool init() override;

    // Assigned by the opener; run once when the scroll has ended.
    std::function<void()> callback;

    // The scrolling text; owned by the scene graph.
    engine::Label* getStoryLabel() const { return storyLabel; }

private:
    PrologueLayer() = default;

    engine::Label* storyLabel = nullptr;
};
