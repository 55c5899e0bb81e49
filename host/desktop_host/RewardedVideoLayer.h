#pragma once

#include <functional>

#include "engine/Layer.h"

namespace engine {
class Label;
class LayerColor;
}

// The rewarded video as the desktop shows it: a full-screen placeholder counting down. Watched
// to the end it runs `onWatched`; closed early with its "閉じる" control it runs `onClosedEarly`.
// Either runs once, and the layer takes every touch meanwhile.
class RewardedVideoLayer : public engine::Layer {
public:
    static RewardedVideoLayer* create(float seconds, std::function<void()> onWatched,
                                      std::function<void()> onClosedEarly);

    bool init(float seconds, std::function<void()> onWatched, std::function<void()> onClosedEarly);

    float getRemainingSeconds() const { return remaining_; }

private:
    // The layer's own init, not hidden by ours; the overlay is built through create only.
    using engine::Layer::init;
    RewardedVideoLayer() = default;

    void tick(float dt);
    void finish(bool watched);
    void showRemaining();

    engine::Label* countdown_ = nullptr;  // child
    engine::LayerColor* close_ = nullptr; // child
    float remaining_ = 0;
    bool pressedClose_ = false;
    bool finished_ = false;
    std::function<void()> onWatched_;
    std::function<void()> onClosedEarly_;
};
