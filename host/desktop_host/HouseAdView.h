#pragma once

#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/Size.h"

namespace engine {
class Label;
class LayerColor;
}
namespace nend_module {
class NendNativeAdBinder;
class NendNativeAdClient;
class NendNativeSprite;
}

// One house ad as the desktop's cards show it: the picture above, the title (and, when given,
// a call to action) in a band below, the advertising mark on the picture's corner. The ad comes
// from the native-ad kit's list, as the in-chat ad does; a tap on it opens the ad's link. While
// the list is read the view shows only its mark; when no ad can be had it shows our own card,
// the request for a review, instead.
//
// The view owns its kit client, so an answer that arrives after the view is gone is dropped.
class HouseAdView : public engine::Node {
public:
    // The children the kit fills, by name.
    static constexpr const char* kImageName = "ad_image";
    static constexpr const char* kMarkName = "ad_mark";
    static constexpr const char* kTitleName = "ad_title";
    // The desktop host's own placement in the kit.
    static constexpr const char* kApiKey = "2e7b0d94c1a8f36e5d0b9c27a4f81e6d3c0a5b98";
    static constexpr const char* kSpotId = "731207";
    // What our own card says when no ad can be loaded.
    static constexpr const char* kOwnMark = "PR";
    static constexpr const char* kOwnTitle = "楽しんでいただけたら、レビューで応援をお願いします！";
    static constexpr const char* kOwnImage = "image/top/title.png";
    static constexpr const char* kOwnAction = "レビューを書く";

    // `bandHeight` of `size` holds the title in `fontSize` (and `action`, a button-like line
    // under it, unless empty).
    static HouseAdView* create(const engine::Size& size, float bandHeight, float fontSize,
                               const std::string& action);
    bool init(const engine::Size& size, float bandHeight, float fontSize, const std::string& action);

    // The texts on show ("" while loading).
    const std::string& getTitle() const;
    const std::string& getMark() const;
    // What a tap opens ("" while loading).
    const std::string& getLink() const { return link_; }
    bool isLoading() const { return loading_; }
    // True when no ad could be loaded and our own card is shown.
    bool isShowingOwnCard() const { return ownCard_; }

protected:
    HouseAdView();
    ~HouseAdView() override;

private:
    using engine::Node::init;

    void onLoaded(int resultCode, const std::string& message);
    void showOwnCard();
    // Fits the picture into its area without stretching it, and the mark's chip to its text.
    void fitContent();

    std::unique_ptr<nend_module::NendNativeAdClient> client_;
    std::unique_ptr<nend_module::NendNativeAdBinder> binder_;
    nend_module::NendNativeSprite* image_ = nullptr; // child
    engine::LayerColor* chip_ = nullptr;             // child, behind the mark
    engine::Label* mark_ = nullptr;                  // child of the chip
    engine::Label* title_ = nullptr;                 // child
    engine::Label* action_ = nullptr;                // child of the action line, if any
    engine::Size imageArea_;
    std::string link_;
    bool loading_ = true;
    bool ownCard_ = false;
    engine::Vec2 pressedAt_;
};
