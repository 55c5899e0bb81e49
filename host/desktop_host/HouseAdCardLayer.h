#pragma once

#include <functional>

#include "engine/Layer.h"
#include "engine/Size.h"

class HouseAdView;

namespace engine {
class Node;
}

// Where the phone shows an ad network's banner or interstitial, the desktop shows one of our
// house ads as a card. The banner is a 300 × 250 card that takes only the touches on it; the
// interstitial covers the screen, takes every touch and closes with its ×. A tap on the ad
// opens its link.
class HouseAdCardLayer : public engine::Layer {
public:
    // The rectangle banner, in design units; the dialogs leave this much room for it.
    static constexpr float kBannerWidth = 300.0f;
    static constexpr float kBannerHeight = 250.0f;
    static constexpr const char* kCloseName = "close";

    static HouseAdCardLayer* createBanner();
    // `onClose` runs when a touch that began on the × is released on it.
    static HouseAdCardLayer* createInterstitial(std::function<void()> onClose);

    HouseAdView* getAd() const { return ad_; }
    // The × (null on a banner).
    engine::Node* getClose() const { return close_; }

private:
    HouseAdCardLayer() = default;
    bool initBanner();
    bool initInterstitial(std::function<void()> onClose);
    void listenForClose();

    HouseAdView* ad_ = nullptr;     // child
    engine::Node* close_ = nullptr; // child, null on a banner
    bool pressedClose_ = false;
    std::function<void()> onClose_;
};
