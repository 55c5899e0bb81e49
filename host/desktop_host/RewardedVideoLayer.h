#pragma once

#include <functional>

#include "engine/Layer.h"

class HouseAdView;

namespace engine {
class Label;
class LayerColor;
class Node;
}

// The rewarded video as the desktop shows it: one of our house ads over the darkened screen,
// with the advertising mark, a progress bar and a countdown to the reward. Run to the end it
// calls `onWatched`; closed early with its × it calls `onClosedEarly`. Exactly one of them
// runs, once, and the layer takes every touch meanwhile.
class RewardedVideoLayer : public engine::Layer {
public:
    static constexpr const char* kCloseName = "close";
    static constexpr const char* kCountdownName = "countdown";
    static constexpr const char* kProgressName = "progress";

    static RewardedVideoLayer* create(float seconds, std::function<void()> onWatched,
                                      std::function<void()> onClosedEarly);

    bool init(float seconds, std::function<void()> onWatched, std::function<void()> onClosedEarly);

    float getRemainingSeconds() const { return remaining_; }
    // The part already watched, 0 to 1, as the progress bar shows it.
    float getProgress() const;
    HouseAdView* getAd() const { return ad_; }

private:
    // The layer's own init, not hidden by ours; the overlay is built through create only.
    using engine::Layer::init;
    RewardedVideoLayer() = default;

    void tick(float dt);
    void finish(bool watched);
    void showRemaining();

    HouseAdView* ad_ = nullptr;            // child
    engine::Label* countdown_ = nullptr;   // child
    engine::LayerColor* progress_ = nullptr; // child, the filled part of the bar
    engine::Node* close_ = nullptr;        // child
    float seconds_ = 0;
    float remaining_ = 0;
    float barWidth_ = 0;
    bool pressedClose_ = false;
    bool finished_ = false;
    std::function<void()> onWatched_;
    std::function<void()> onClosedEarly_;
};
