/*
 * Builds a card from coloured layers, a sprite and labels, then asks the ad kit to fill it. init
 * lays everything out with no title or picture yet and finishes by starting the load. onLoaded
 * gets the answer later and either lets the kit render into the named children or calls
 * showOwnCard. Both outcomes end in fitContent, because a new picture and mark text change what
 * has to fit. The view's own touch listener works only while ownCard_ is set; a loaded ad is
 * opened by the kit's tap area.
 */
#include "HouseAdView.h"

#include <algorithm>

#include "Ad/NendAd.h"
#include "App/Settings.h"
#include "engine/Create.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "engine/Touch.h"
#include "nend_module/NendNativeAdBinder.h"
#include "nend_module/NendNativeAdClient.h"
#include "nend_module/NendNativeAdLog.h"
#include "nend_module/NendNativeLabel.h"
#include "nend_module/NendNativeSprite.h"

using engine::Color4B;
using engine::Size;
using engine::Vec2;

namespace {

constexpr Color4B kPictureBack{232, 236, 242, 255};
constexpr Color4B kBandBack{255, 255, 255, 255};
constexpr Color4B kRule{214, 218, 226, 255};
constexpr Color4B kInk{34, 40, 52, 255};
constexpr Color4B kChip{250, 188, 20, 255};
constexpr Color4B kAction{46, 170, 110, 255};
constexpr float kTapSlop = 20.0f;

} // namespace

// Constructor and destructor are defaulted here, not in the header: the unique_ptr members need
// the full kit client and binder types to destroy them, and the header only forward-declares
// those.
HouseAdView::HouseAdView() = default;

HouseAdView::~HouseAdView() = default;

HouseAdView* HouseAdView::create(const Size& size, float bandHeight, float fontSize, const std::string& action)
{
    return engine::createWith(new HouseAdView(), [&](HouseAdView& view) {
        return view.init(size, bandHeight, fontSize, action);
    });
}

bool HouseAdView::init(const Size& size, float bandHeight, float fontSize, const std::string& action)
{
    if (!Node::init()) {
        return false;
    }
    setContentSize(size);
    // What the band leaves over: a 600 × 620 card with a 140 band has a 600 × 480 picture area.
    // fitContent measures against this, not against the sprite, whose size it changes.
    imageArea_ = Size{size.width, size.height - bandHeight};

    auto* pictureBack = engine::LayerColor::create(kPictureBack, imageArea_.width, imageArea_.height);
    pictureBack->setPosition(Vec2{0, bandHeight});
    addChild(pictureBack, 0, "picture_back");
    auto* band = engine::LayerColor::create(kBandBack, size.width, bandHeight);
    addChild(band, 0, "band");
    auto* rule = engine::LayerColor::create(kRule, size.width, 2);
    rule->setPosition(Vec2{0, bandHeight - 2});
    addChild(rule, 0, "rule");

    // The sprite gets the whole picture area as its size before any texture, since fill keeps a
    // size that is already set. Its name, like those of the title and the mark, is what the binder
    // hands to the kit.
    image_ = nend_module::NendNativeSprite::create();
    image_->setName(kImageName);
    image_->setContentSize(imageArea_);
    image_->setPosition(Vec2{imageArea_.width / 2, bandHeight + imageArea_.height / 2});
    addChild(image_, 1);

    const float padding = fontSize * 0.6f;
    // The call to action takes the bottom of the band; the title fills what is left above it.
    const float actionHeight = action.empty() ? 0.0f : std::min(64.0f, bandHeight * 0.4f);
    // With a band of 140 and a font of 30, the padding is 18 and the button min(64, 56) = 56 high,
    // so its text is 28, not 30. The title then starts at 18 + 56 = 74.
    if (!action.empty()) {
        auto* button = engine::LayerColor::create(kAction, size.width - 2 * padding, actionHeight);
        button->setPosition(Vec2{padding, padding});
        addChild(button, 1, "action");
        action_ = engine::Label::createWithSystemFont(action, "", std::min(fontSize, actionHeight * 0.5f));
        action_->setTextColor(Color4B{255, 255, 255, 255});
        action_->setAnchorPoint(Vec2{0.5f, 0.5f});
        action_->setPosition(Vec2{button->getContentSize().width / 2, actionHeight / 2});
        button->addChild(action_, 0, "action_text");
    }
    const float titleBottom = action.empty() ? 0.0f : padding + actionHeight;
    title_ = nend_module::NendNativeLabel::create();
    title_->setName(kTitleName);
    title_->setSystemFontSize(fontSize);
    title_->setTextColor(kInk);
    // Without an action the title has nearly the whole band: 140 - 0 - 9 = 131 high at a font of
    // 30. With one, 140 - 74 - 9 = 57 is left.
    title_->setDimensions(size.width - 2 * padding, bandHeight - titleBottom - padding / 2);
    title_->setAnchorPoint(Vec2{0.5f, 0.5f});
    title_->setAlignment(engine::TextHAlignment::LEFT, engine::TextVAlignment::CENTER);
    title_->setPosition(Vec2{size.width / 2, titleBottom + (bandHeight - titleBottom) / 2});
    addChild(title_, 1);

    // The mark is what no card may go without: it is there from the first frame.
    const float markSize = std::max(16.0f, fontSize * 0.8f);
    // A provisional width; fitContent sets the real one from the text. The height stays as given
    // here, so fitContent can derive the width and the position from it. Order 2 keeps the chip
    // above the picture.
    chip_ = engine::LayerColor::create(kChip, markSize * 3, markSize * 1.5f);
    addChild(chip_, 2, "mark_chip");
    mark_ = nend_module::NendNativeLabel::create();
    mark_->setName(kMarkName);
    mark_->setSystemFontSize(markSize);
    mark_->setTextColor(kInk);
    mark_->setAnchorPoint(Vec2{0.5f, 0.5f});
    mark_->setString("広告");
    chip_->addChild(mark_);
    fitContent();

    // Only our own card needs this: a loaded ad gets the kit's tap area, which opens its link.
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Turning the touch down leaves it to the kit's tap area when a loaded ad is shown. An empty
    // link also turns it down, so the card does not react while there is nothing to open.
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        if (!ownCard_ || link_.empty() || !containsWorldPoint(touch->getLocation())) {
            return false;
        }
        pressedAt_ = touch->getLocation();
        return true;
    };
    // A drag is not a tap. Squared distances are compared: a move of (12, 16) gives 400, just
    // within 20 × 20, while (15, 15) gives 450 and is ignored. The link is passed as a copy, so
    // the text outlives this view if opening it removes the card.
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
        const Vec2 moved = touch->getLocation() - pressedAt_;
        if (moved.x * moved.x + moved.y * moved.y <= kTapSlop * kTapSlop &&
            containsWorldPoint(touch->getLocation())) {
            // Through the kit, as a loaded ad's tap goes: it refuses anything but a web link.
            nend_module::NendNativeAdClient::openLink(std::string(link_));
        }
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    // The kit's process-wide configuration has to be in place before a client is created, so this
    // comes first.
    NendAd::installKit();
    nend_module::NendNativeAdLog::setNativeLogLevel(nend_module::NendNativeAdLog::kError);
    client_ = std::make_unique<nend_module::NendNativeAdClient>(kApiKey, kSpotId,
                                                                nend_module::NendNativeAdClient::kMarkFromList);
    // The binder is a member because onLoaded needs it after init has returned. Its names must be
    // those given to the children above.
    binder_ = std::make_unique<nend_module::NendNativeAdBinder>();
    binder_->setPrText_Name(kMarkName);
    binder_->setShortTitle_Name(kTitleName);
    binder_->setAdImage_Name(kImageName);
    // The client belongs to this view and drops its answer when the view goes.
    client_->loadAd([this](int resultCode, const std::string& message) { onLoaded(resultCode, message); });
    return true;
}

const std::string& HouseAdView::getTitle() const
{
    // Read back from the label, so it is whatever the kit or showOwnCard wrote last.
    return title_->getString();
}

const std::string& HouseAdView::getMark() const
{
    return mark_->getString();
}

void HouseAdView::onLoaded(int resultCode, const std::string& message)
{
    // Cleared first, so that both outcomes count as loaded.
    loading_ = false;
    if (resultCode != nend_module::NendNativeAdClient::kSuccess) {
        engine::log("desktop host: no house ad (%d: %s); showing our own card", resultCode, message.c_str());
        showOwnCard();
        return;
    }
    // The kit draws first and fitContent runs last, as it measures the texture and the mark text
    // just set. ownCard_ stays false here, which keeps our own listener out of the way.
    client_->renderAdViews(this, binder_.get());
    link_ = client_->getLink();
    fitContent();
}

void HouseAdView::showOwnCard()
{
    // From here on the view's own listener answers taps, provided the address from the settings is
    // not empty.
    ownCard_ = true;
    link_ = Settings::getInstance()->getTitleReviewUrl();
    mark_->setString(kOwnMark);
    title_->setString(kOwnTitle);
    // There is no label when the card was created with an empty action, as the rewarded video
    // does.
    if (action_) {
        action_->setString(kOwnAction);
    }
    image_->fill(engine::TextureCache::getInstance()->addImage(kOwnImage));
    fitContent();
}

void HouseAdView::fitContent()
{
    // The smaller ratio wins, so the whole picture shows: 1200 × 600 in a 600 × 480 area gives
    // min(0.5, 0.8) = 0.5, hence 600 × 300. Without a texture, or with an empty one, the size is
    // left alone, which also avoids dividing by zero.
    if (engine::Texture* texture = image_->getTexture()) {
        const Size natural = texture->getContentSize();
        if (natural.width > 0 && natural.height > 0) {
            const float scale = std::min(imageArea_.width / natural.width, imageArea_.height / natural.height);
            image_->setContentSize(Size{natural.width * scale, natural.height * scale});
        }
    }
    // At a font of 30 the chip is 36 high. A text 48 wide gives 48 + 28.8 = 76.8; a very short one
    // gets the minimum of 57.6. The mark is centred again because the width has changed.
    const Size text = mark_->getContentSize();
    const float height = chip_->getContentSize().height;
    const float width = std::max(height * 1.6f, text.width + height * 0.8f);
    chip_->setContentSize(Size{width, height});
    chip_->setPosition(Vec2{0, getContentSize().height - height});
    mark_->setPosition(Vec2{width / 2, height / 2});
}
