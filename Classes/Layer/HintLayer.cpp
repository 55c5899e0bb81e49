/*
 * Builds the hint dialog and decides what a reveal costs the player. The stored free count, the
 * review flag and the per-stage revealed flag choose the message at build time. A press of the
 * hint button then takes the first way still open: a free hint, the review link, or a video. All
 * three ways end in showHint, which stores the stage as revealed and swaps the contents in place.
 * The video way is asynchronous: a pair of event listeners waits for the answer, and
 * stopWaitingForVideo must drop the pair before the dialog goes, because the callbacks hold a
 * plain pointer to it.
 */
#include "Layer/HintLayer.h"

#include <string>
#include <utility>

#include "App/Settings.h"
#include "Layer/DialogShape.h"
#include "Manager/GameManager.h"
#include "Manager/NativeManager.h"
#include "Manager/StageManager.h"
#include "Tools/ButtonActions.h"
#include "engine/Button.h"
#include "engine/CallFunc.h"
#include "engine/Create.h"
#include "engine/DelayTime.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerCustom.h"
#include "engine/KeyValueStore.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/Sequence.h"
#include "engine/StringUtils.h"

namespace {

// These strings name saved values. Under a changed key the old value is no longer found, so the
// read falls back to its default: three free hints, the review offer open, the stage not revealed.
constexpr const char* kFreeHintsKey = "HintCount";
constexpr int kFreeHintsAtFirst = 3;
constexpr const char* kReviewOfferKey = "ReviewHint";
constexpr const char* kRevealedKeyFormat = "OpenHint%d";

constexpr const char* kHiddenHeading = "image/hint/word.png";
constexpr const char* kRevealedHeading = "image/hint/word2.png";
constexpr float kBannerY = 130;
// Opening the review link is enough; the hint follows this much later.
constexpr float kReviewRevealDelay = 0.3f;

// Falls back to an imageless button, so the layout code can measure and place the result without
// checking it.
engine::Button* buttonOf(const char* image)
{
    engine::Button* button = engine::Button::create(image);
    return button ? button : engine::Button::create();
}

void sendRevealEvent(const char* label)
{
    NativeManager::sendEvent("ヒント", "ヒント見る", label);
}

// Each stage has its own flag: stage 7 is stored under "OpenHint7".
std::string revealedKey(int stageId)
{
    return engine::format(kRevealedKeyFormat, stageId);
}

} // namespace

HintLayer* HintLayer::create(int stageId, std::function<void()> onClose)
{
    return engine::createWith(new HintLayer(), [&](HintLayer& layer) { return layer.init(stageId, std::move(onClose)); });
}

HintLayer::~HintLayer()
{
    stopWaitingForVideo();
}

bool HintLayer::init(int stageId, std::function<void()> onClose)
{
    if (!DialogShape::initDialog(*this, engine::Color4B{255, 255, 255, 255})) {
        return false;
    }
    NativeManager::sendScreen("ヒント画面");
    const float w = getContentSize().width;
    const float h = getContentSize().height;
    engine::KeyValueStore& store = engine::KeyValueStore::shared();
    // A store without the key counts as three free hints. The count is captured by the button's
    // callback below, so the message shown and the way taken on a press rest on the same number.
    const int freeHints = store.getInt(kFreeHintsKey, kFreeHintsAtFirst);

    wordSprite = engine::Sprite::create(kHiddenHeading);
    if (!wordSprite) {
        wordSprite = engine::Sprite::create();
    }
    const float wordHeight = wordSprite->getContentSize().height;
    // The heading's top edge sits 120 below the dialog's top. With a height of 1000 and a heading
    // 40 high, the centre is at 1000 - 100 - 20 - 20 = 860. Each element below hangs 30 under the
    // one before it.
    wordSprite->setPosition(w / 2, h - 100 - 20 - wordHeight / 2);
    wordSprite->setName("word");
    addChild(wordSprite.get());

    // The placement text, not the final one: its height fixes where everything below sits.
    messageLabel = engine::Label::createWithSystemFont("あと３回見ることができます", "", 26, engine::Size{500, 0},
                                                       engine::TextHAlignment::CENTER,
                                                       engine::TextVAlignment::CENTER);
    messageLabel->setTextColor(engine::Color4B{0, 0, 0, 255});
    const float labelHeight = messageLabel->getContentSize().height;
    messageLabel->setPosition(w / 2, wordSprite->getPositionY() - wordHeight / 2 - 30 - labelHeight / 2);
    messageLabel->setName("message");
    addChild(messageLabel.get());

    hintButton = buttonOf("image/hint/btn_hint.png");
    const float hintHeight = hintButton->getContentSize().height;
    hintButton->setPosition(engine::Vec2{w / 2, messageLabel->getPositionY() - labelHeight / 2 - 30 - hintHeight / 2});
    hintButton->setName("hint_button");
    ButtonActions::onRelease(hintButton.get(), [this, freeHints, stageId] { onHintButton(freeHints, stageId); });
    addChild(hintButton.get());

    engine::Button* close = buttonOf("image/giveup/btn_close.png");
    const float closeHeight = close->getContentSize().height;
    close->setPosition(engine::Vec2{w / 2, hintButton->getPositionY() - hintHeight / 2 - 30 - closeHeight / 2});
    close->setName("close_button");
    // The opener removes the dialog from here: nothing may touch it after onClose.
    ButtonActions::onRelease(close, [onClose = std::move(onClose)] {
        if (onClose) {
            onClose();
        }
    });
    addChild(close);

    // The same order of cases as in onHintButton; the two must change together, or the message
    // would promise something other than what the press does.
    if (freeHints >= 1) {
        messageLabel->setString(engine::format("あと%d回見ることができます", freeHints));
    } else if (store.getBool(kReviewOfferKey, true)) {
        messageLabel->setString("レビューをすると見ることができます");
    } else {
        messageLabel->setString("動画を視聴すると見ることができます");
    }
    // Comes after the message is chosen, because showHint overwrites it. It also hides the button,
    // so a stage already revealed cannot use up anything more.
    if (store.getBool(revealedKey(stageId), false)) {
        showHint(stageId);
    }

    NativeManager::showRectangle(NativeManager::bannerPosition(kBannerY), true);
    DialogShape::swallowTouches(*this);
    return true;
}

void HintLayer::onHintButton(int freeHints, int stageId)
{
    engine::KeyValueStore& store = engine::KeyValueStore::shared();
    if (freeHints >= 1) {
        // Written from the count read at build time, not read again. A second press cannot spend
        // another hint, since showHint hides the button. With a count of 1 this stores 0, and the
        // next dialog for an unrevealed stage moves on to the review or the video.
        store.setInt(kFreeHintsKey, freeHints - 1);
        sendRevealEvent("最初の３回");
        showHint(stageId);
        return;
    }
    if (store.getBool(kReviewOfferKey, true)) {
        NativeManager::openURL(Settings::getInstance()->getHintReviewUrl());
        // An action on the dialog: closing it within the delay cancels the reveal.
        runAction(engine::Sequence::create(engine::DelayTime::create(kReviewRevealDelay),
                                           engine::CallFunc::create([this, stageId] {
                                               sendRevealEvent("レビュー");
                                               showHint(stageId);
                                               // The offer is closed only after the hint is out. If
                                               // the delayed action never runs, the flag stays true
                                               // and the offer still stands.
                                               engine::KeyValueStore::shared().setBool(kReviewOfferKey, false);
                                           })));
        return;
    }
    requestVideo(stageId);
}

void HintLayer::requestVideo(int stageId)
{
    // A second press while a video is pending starts a new attempt with a fresh pair.
    stopWaitingForVideo();
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    videoListeners.emplace_back(
        dispatcher->addCustomEventListener(NativeManager::kEventAdstirSuccess, [this, stageId](engine::EventCustom*) {
            // The custom listener does not hold the dialog; the reveal must finish on a live one.
            engine::RefPtr<HintLayer> keep(*this);
            stopWaitingForVideo();
            sendRevealEvent("動画");
            showHint(stageId);
        }));
    // A failure only drops the pair. The button stays visible, because only showHint hides it, so
    // the player can press again.
    videoListeners.emplace_back(dispatcher->addCustomEventListener(
        NativeManager::kEventAdstirFailed, [this](engine::EventCustom*) { stopWaitingForVideo(); }));
    // Asked for last, so that both listeners are already in place even if the answer comes at
    // once.
    NativeManager::showAdstir();
}

// Can be called at any time and repeatedly: an empty list means nothing is pending. The
// destructor, onExit, a new request and both video callbacks rely on this.
void HintLayer::stopWaitingForVideo()
{
    if (videoListeners.empty()) {
        return;
    }
    // The destructor may run when the director is already gone; then there is no dispatcher to
    // unregister from, and only the references are dropped.
    if (engine::Director::isAlive()) {
        engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        for (const auto& listener : videoListeners) {
            dispatcher->removeEventListener(listener.get());
        }
    }
    videoListeners.clear();
}

void HintLayer::onExit()
{
    stopWaitingForVideo();
    engine::LayerColor::onExit();
}

// Charges nothing itself: callers settle the free count or the review flag. The positions computed
// in init are not recalculated for the new heading and text.
void HintLayer::showHint(int stageId)
{
    engine::KeyValueStore::shared().setBool(revealedKey(stageId), true);
    hintButton->setVisible(false);
    wordSprite->setTexture(kRevealedHeading);
    messageLabel->setString(StageManager::getInstance()->getStageInfo(stageId).hint);
}
