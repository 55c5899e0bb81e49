#pragma once

#include <string>

#include "engine/Layer.h"

// A short notice to the player (a link that could not be opened, where a shared picture went)
// over everything else for a few seconds; then it removes itself. It takes no touches.
class NoticeLayer : public engine::Layer {
public:
    static constexpr float kSeconds = 4.0f;
    static constexpr const char* kTextName = "text";

    static NoticeLayer* create(const std::string& text);

private:
    NoticeLayer() = default;
    bool initWithText(const std::string& text);
    // The layer's own init, not hidden by ours.
    using engine::Layer::init;
};
