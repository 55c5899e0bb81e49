#include "RewardedVideoLayer.h"

#include <cmath>
#include <string>

#include "engine/Create.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Touch.h"

using namespace engine;

namespace {

constexpr Color4B kBack{16, 16, 24, 240};
constexpr Color4B kScreen{48, 48, 64, 255};
constexpr Color4B kStripe{255, 196, 0, 255};
constexpr Color4B kCloseBack{90, 90, 90, 235};

} // namespace

RewardedVideoLayer* RewardedVideoLayer::create(float seconds, std::function<void()> onWatched,
                                               std::function<void()> onClosedEarly)
{
    return engine::createWith(new RewardedVideoLayer(), [&](RewardedVideoLayer& layer) {
        return layer.init(seconds, std::move(onWatched), std::move(onClosedEarly));
    });
}

bool RewardedVideoLayer::init(float seconds, std::function<void()> onWatched, std::function<void()> onClosedEarly)
{
    if (!Layer::init()) {
        return false;
    }
    remaining_ = seconds;
    onWatched_ = std::move(onWatched);
    onClosedEarly_ = std::move(onClosedEarly);
    const Size visible = Director::getInstance()->getVisibleSize();
    setContentSize(visible);
    addChild(LayerColor::create(kBack, visible.width, visible.height), 0, "back");

    auto* screen = LayerColor::create(kScreen, visible.width - 60, 360);
    screen->setPosition(Vec2{30, visible.height / 2 - 180});
    addChild(screen, 1, "screen");
    auto* stripe = LayerColor::create(kStripe, visible.width - 60, 44);
    stripe->setPosition(Vec2{0, 360 - 44});
    screen->addChild(stripe);
    auto* mark = Label::createWithSystemFont("動画広告（プレースホルダー）", "", 24);
    mark->setTextColor(Color4B{60, 60, 60, 255});
    mark->setPosition(Vec2{(visible.width - 60) / 2, 360 - 22});
    screen->addChild(mark, 1, "mark");
    auto* text = Label::createWithSystemFont("REWARDED VIDEO PLACEHOLDER\n最後まで見るとヒントがもらえます", "", 24,
                                             Size{visible.width - 100, 0}, TextHAlignment::CENTER);
    text->setPosition(Vec2{(visible.width - 60) / 2, 190});
    screen->addChild(text, 1, "caption");

    countdown_ = Label::createWithSystemFont("", "", 40);
    countdown_->setPosition(Vec2{visible.width / 2, visible.height / 2 - 240});
    addChild(countdown_, 2, "countdown");
    showRemaining();

    close_ = LayerColor::create(kCloseBack, 260, 64);
    close_->setPosition(Vec2{visible.width - 260 - 24, visible.height - 64 - 24});
    addChild(close_, 2, "close");
    auto* closeText = Label::createWithSystemFont("閉じる（報酬なし）", "", 24);
    closeText->setPosition(Vec2{130, 32});
    close_->addChild(closeText);

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event*) {
        pressedClose_ = close_->containsWorldPoint(touch->getLocation());
        return true;
    };
    listener->onTouchEnded = [this](Touch* touch, Event*) {
        bool closing = pressedClose_ && close_->containsWorldPoint(touch->getLocation());
        pressedClose_ = false;
        if (closing) {
            finish(false);
        }
    };
    listener->onTouchCancelled = [this](Touch*, Event*) { pressedClose_ = false; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    schedule([this](float dt) { tick(dt); }, "countdown");
    return true;
}

void RewardedVideoLayer::tick(float dt)
{
    remaining_ -= dt;
    if (remaining_ <= 0) {
        remaining_ = 0;
        finish(true);
        return;
    }
    showRemaining();
}

void RewardedVideoLayer::showRemaining()
{
    countdown_->setString("あと " + std::to_string(static_cast<int>(std::ceil(remaining_))) + " 秒");
}

void RewardedVideoLayer::finish(bool watched)
{
    if (finished_) {
        return;
    }
    finished_ = true;
    unschedule("countdown");
    // Copies: the callback usually removes this layer.
    std::function<void()> run = watched ? onWatched_ : onClosedEarly_;
    if (run) {
        run();
    }
}
