/*
 * Builds a native-ad box from three named children and fills them from a single ad load. create()
 * hands over the reference that new gives; init() lays out the children, tells the binder their
 * names and starts the load, whose answer renders through the same client. The names tie the
 * children to the binder, so both must be given the same strings. installKit() stands apart: it
 * sets state shared by the whole kit and touches no node.
 */
#include "Ad/NendAd.h"

#include "App/Settings.h"
#include "Manager/NativeManager.h"
#include "engine/StringUtils.h"
#include "nend_module/NendNativeAdBinder.h"
#include "nend_module/NendNativeAdClient.h"
#include "nend_module/NendNativeAdLog.h"
#include "nend_module/NendNativeLabel.h"
#include "nend_module/NendNativeSprite.h"

namespace {
// The children are placed from these two, so the middle of the box is (300, 200).
constexpr float kWidth = 600.0f;
constexpr float kHeight = 400.0f;
constexpr float kFontSize = 48.0f;
const engine::Color4B kBlack{0, 0, 0, 255};
} // namespace

// Defined here, where the binder's header is included: the class header only forward-declares the
// binder, and a unique_ptr needs the full type to delete it.
NendAd::NendAd() = default;

NendAd::~NendAd() = default;

NendAd* NendAd::create(nend_module::NendNativeAdClient* adClient, int position)
{
    auto* node = new NendAd();
    if (node->init(adClient, position)) {
        return node;
    }
    // The destructor is protected, so a failed node is given up by dropping its one reference.
    node->release();
    return nullptr;
}

void NendAd::installKit()
{
    // The source is taken from the settings once; whoever set one before (a tester) keeps it.
    if (nend_module::NendNativeAdClient::getAdSource().empty()) {
        nend_module::NendNativeAdClient::setAdSource(Settings::getInstance()->getNativeAdSource());
    }
    // Set again on each call, unlike the source. The opener captures nothing, so it depends on no
    // node's lifetime.
    nend_module::NendNativeAdClient::setLinkOpener(
        [](const std::string& link) { NativeManager::openURL(link); });
}

bool NendAd::init(nend_module::NendNativeAdClient* adClient, int position)
{
    if (!adClient || !Node::init()) {
        return false;
    }
    setContentSize({kWidth, kHeight});
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint({0.5f, 0.5f});

    nend_module::NendNativeAdLog::setNativeLogLevel(1);

    // The position keeps the names of neighbouring boxes apart: position 2 gives
    // "NendNativeAdImageSprite2".
    const std::string imageName = engine::format("NendNativeAdImageSprite%d", position);
    const std::string prName = engine::format("NendNativeAdPrLabel%d", position);
    const std::string titleName = engine::format("NendNativeAdShortTextLabel%d", position);

    nend_module::NendNativeSprite* image = nend_module::NendNativeSprite::create();
    image->setName(imageName);
    image->setContentSize(getContentSize());
    image->setPosition(kWidth / 2, kHeight / 2);
    addChild(image);

    nend_module::NendNativeLabel* prText = nend_module::NendNativeLabel::create();
    prText->setName(prName);
    prText->setAnchorPoint({0.5f, 0.5f});
    prText->setDimensions(kWidth, 100);
    prText->setAlignment(engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
    // The label is 100 high and centred at 400 - 50 = 350, so it fills the band from 300 to 400.
    prText->setPosition(kWidth / 2, kHeight - 50);
    prText->setTextColor(kBlack);
    prText->setSystemFontSize(kFontSize);
    addChild(prText);

    nend_module::NendNativeLabel* title = nend_module::NendNativeLabel::create();
    title->setName(titleName);
    title->setAnchorPoint({0.5f, 0.5f});
    // As large as the box itself, so that the bottom alignment puts the text on the box's lower
    // edge.
    title->setDimensions(kWidth, kHeight);
    title->setAlignment(engine::TextHAlignment::LEFT, engine::TextVAlignment::BOTTOM);
    title->setPosition(kWidth / 2, kHeight / 2);
    title->setTextColor(kBlack);
    title->setSystemFontSize(kFontSize);
    addChild(title);

    // The client and the binder are both set before loadAd(), because the answer reads them from
    // the node.
    client = adClient;
    binder = std::make_unique<nend_module::NendNativeAdBinder>();
    binder->setPrText_Name(prName);
    binder->setShortTitle_Name(titleName);
    binder->setAdImage_Name(imageName);

    // A copy of the shared pointer in the lambda would keep the flag alive after the node; the
    // weak one expires with it. It has to be tested before any member is used.
    std::weak_ptr<int> alive = alive_;
    client->loadAd([this, alive](int resultCode, const std::string&) {
        // A failed load leaves the box blank for good; its users show what lies behind it.
        if (!alive.lock() || resultCode != nend_module::NendNativeAdClient::kSuccess) {
            return;
        }
        client->renderAdViews(this, binder.get());
    });
    return true;
}
