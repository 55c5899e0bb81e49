/*
 * Plays a pretend video: a house ad with a timer that ends in a reward or an early close. init
 * builds the screen, sets up the touch listeners and schedules tick, which lowers remaining_ and
 * redraws through showRemaining. Time running out and a release on the × both lead to finish,
 * where finished_ lets only the first one through to its callback. That callback may remove the
 * layer, so the code paths that call finish touch no member afterwards.
 */
#include "RewardedVideoLayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "CloseMark.h"
#include "HouseAdView.h"
#include "engine/Create.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Touch.h"

using engine::Color4B;
using engine::Size;
using engine::Vec2;

namespace {

constexpr Color4B kBack{14, 16, 24, 248};
constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kMuted{176, 182, 196, 255};
constexpr Color4B kTrack{255, 255, 255, 56};
constexpr Color4B kFill{250, 188, 20, 255};
constexpr float kVideoWidth = 600.0f;
constexpr float kVideoHeight = 620.0f;
constexpr float kBarHeight = 12.0f;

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
    // A negative length counts as zero; the first tick then finishes the video as watched.
    seconds_ = std::max(seconds, 0.0f);
    remaining_ = seconds_;
    onWatched_ = std::move(onWatched);
    onClosedEarly_ = std::move(onClosedEarly);
    const Size visible = engine::Director::getInstance()->getVisibleSize();
    setContentSize(visible);
    addChild(engine::LayerColor::create(kBack, visible.width, visible.height), 0, "back");

    // The top bar: what this is on the left, the × on the right. The ad below carries its own
    // advertising mark.
    const float barY = visible.height - 64;
    auto* heading = engine::Label::createWithSystemFont("動画広告", "", 30);
    heading->setTextColor(kWhite);
    heading->setAnchorPoint(Vec2{0.0f, 0.5f});
    heading->setPosition(Vec2{28, barY});
    addChild(heading, 1, "heading");
    close_ = CloseMark::create(72);
    close_->setPosition(Vec2{visible.width - 60, barY});
    addChild(close_, 3, kCloseName);

    // The "video": a house ad, from the same list as the cards.
    const float videoX = (visible.width - kVideoWidth) / 2;
    // Everything below the ad hangs on videoY. With a visible height of 1280 it is 640 - 310 + 60
    // = 390, which puts the bar at 354, the countdown at 294 and the caption at 230.
    const float videoY = visible.height / 2 - kVideoHeight / 2 + 60;
    // With no action text the title gets the whole 140 band.
    ad_ = HouseAdView::create(Size{kVideoWidth, kVideoHeight}, 140, 30, "");
    ad_->setPosition(Vec2{videoX, videoY});
    addChild(ad_, 1, "ad");

    barWidth_ = kVideoWidth;
    auto* track = engine::LayerColor::create(kTrack, barWidth_, kBarHeight);
    track->setPosition(Vec2{videoX, videoY - 36});
    addChild(track, 1, "progress_track");
    // Starts empty; showRemaining sets the width from barWidth_ and the progress.
    progress_ = engine::LayerColor::create(kFill, 0, kBarHeight);
    progress_->setPosition(track->getPosition());
    addChild(progress_, 2, kProgressName);

    countdown_ = engine::Label::createWithSystemFont("", "", 34);
    countdown_->setTextColor(kWhite);
    countdown_->setAnchorPoint(Vec2{0.5f, 0.5f});
    countdown_->setPosition(Vec2{visible.width / 2, videoY - 96});
    addChild(countdown_, 2, kCountdownName);
    auto* caption = engine::Label::createWithSystemFont("最後まで見るとヒントがもらえます\n途中で × を押すと、もらえません", "",
                                                        24, Size{kVideoWidth, 0}, engine::TextHAlignment::CENTER);
    caption->setTextColor(kMuted);
    caption->setAnchorPoint(Vec2{0.5f, 0.5f});
    caption->setPosition(Vec2{visible.width / 2, videoY - 160});
    addChild(caption, 2, "caption");
    // Needs the countdown label, the bar and barWidth_, so it comes after all three are set. It
    // fills in the text before the first tick.
    showRemaining();

    // The × has its own listener, drawn above the ad, so that it is asked before the ad's link.
    auto* closing = engine::EventListenerTouchOneByOne::create();
    closing->setSwallowTouches(true);
    // Only a touch that starts on the × is claimed; any other goes on to the ad and the layer.
    closing->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        pressedClose_ = close_->containsWorldPoint(touch->getLocation());
        return pressedClose_;
    };
    closing->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
        const bool closed = pressedClose_ && close_->containsWorldPoint(touch->getLocation());
        // Reset before finish, because the layer may no longer exist when finish returns.
        pressedClose_ = false;
        if (closed) {
            finish(false);
        }
    };
    closing->onTouchCancelled = [this](engine::Touch*, engine::Event*) { pressedClose_ = false; };
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    events->addEventListenerWithSceneGraphPriority(closing, close_);

    // Claims whatever reaches the layer itself, so nothing below the overlay reacts. It is tied to
    // the layer and not to a child, which lets the × and the ad be asked first.
    auto* modal = engine::EventListenerTouchOneByOne::create();
    modal->setSwallowTouches(true);
    modal->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    events->addEventListenerWithSceneGraphPriority(modal, this);

    // finish stops the timer by this same key, so the two must match.
    schedule([this](float dt) { tick(dt); }, "countdown");
    return true;
}

float RewardedVideoLayer::getProgress() const
{
    // With 6 of 15 seconds left this is 1 - 0.4 = 0.6, a bar 360 of 600 wide. A length of zero
    // counts as fully watched and is kept out of the division.
    return seconds_ > 0 ? 1.0f - remaining_ / seconds_ : 1.0f;
}

void RewardedVideoLayer::tick(float dt)
{
    remaining_ -= dt;
    if (remaining_ <= 0) {
        // A frame usually overshoots the end. Clamping keeps the progress at 1 or below, and the
        // full bar and the zero are set before the callback runs.
        remaining_ = 0;
        showRemaining();
        finish(true);
        return;
    }
    showRemaining();
}

void RewardedVideoLayer::showRemaining()
{
    // Rounded up, so 4.2 seconds left reads 5 and 0 appears only once the time is over.
    const int seconds = static_cast<int>(std::ceil(remaining_));
    countdown_->setString("あと " + std::to_string(seconds) + " 秒でヒント獲得");
    progress_->setContentSize(Size{barWidth_ * getProgress(), kBarHeight});
}

void RewardedVideoLayer::finish(bool watched)
{
    if (finished_) {
        return;
    }
    // Set before the callback runs, so that a second call from inside it, or a late release on the
    // ×, does nothing.
    finished_ = true;
    unschedule("countdown");
    // A copy: the callback usually removes this layer.
    std::function<void()> run = watched ? onWatched_ : onClosedEarly_;
    // Either callback may be empty; the video then just stops.
    if (run) {
        run();
    }
}
