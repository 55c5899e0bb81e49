#pragma once

#include <string>

#include "engine/Layer.h"

// A short notice that a link could not be opened, with its address, over everything else for a
// few seconds; then it removes itself. It takes no touches.
class LinkNoticeLayer : public engine::Layer {
public:
    static constexpr const char* kMessage = "ブラウザを開けませんでした";
    static constexpr float kSeconds = 4.0f;
    static constexpr const char* kTextName = "text";

    static LinkNoticeLayer* create(const std::string& url);

private:
    LinkNoticeLayer() = default;
    bool initWithUrl(const std::string& url);
};
