#pragma once

#include <functional>
#include <string>

#include "engine/Layer.h"
#include "engine/Size.h"

namespace engine {
class LayerColor;
class Touch;
}

// Where an ad would be on the phone, for players at a computer: a panel plainly marked as an
// advertisement placeholder. A modal one (the interstitial) covers the screen and takes every
// touch; a plain one (the banner) takes only the touches on its panel. With a close callback
// it has a "閉じる" control that runs it when a touch that began on it is released on it.
class AdPlaceholderLayer : public engine::Layer {
public:
    static AdPlaceholderLayer* create(const std::string& caption, const engine::Size& panelSize, bool modal,
                                      std::function<void()> onClose);

    bool init(const std::string& caption, const engine::Size& panelSize, bool modal, std::function<void()> onClose);

    engine::LayerColor* getPanel() const { return panel_; }

private:
    // The layer's own init, not hidden by ours; the overlay is built through create only.
    using engine::Layer::init;
    AdPlaceholderLayer() = default;


    engine::LayerColor* panel_ = nullptr; // child
    engine::LayerColor* close_ = nullptr; // child of the panel, null when not closable
    bool modal_ = false;
    bool pressedClose_ = false;
    std::function<void()> onClose_;
};
