/*
 * Fades from one scene to another through a solid colour, acting as the running scene meanwhile.
 * Entering it starts the outgoing scene's exit and enters the target, so both are live while
 * updates add up the time. At the end the outgoing scene is exited, the target is told its entry
 * is finished, and the target takes this scene's place on the director's stack. Touches stay
 * disabled from entry until the fade finishes or is torn down.
 */
#include "engine/TransitionFade.h"

#include <algorithm>
#include <cmath>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Renderer.h"

namespace engine {

TransitionFade* TransitionFade::create(float seconds, Scene* target, const Color3B& color) {
    auto* fade = new TransitionFade();
    if (!fade->initWithDuration(seconds, target, color)) {
        delete fade;
        return nullptr;
    }
    fade->autorelease();
    return fade;
}

bool TransitionFade::initWithDuration(float seconds, Scene* target, const Color3B& color) {
    if (!target || !Scene::init()) {
        return false;
    }
    // A negative time counts as zero, which makes the fade due at its first update.
    duration_ = std::max(0.0f, seconds);
    target_ = target;
    color_ = color;
    return true;
}

void TransitionFade::setOutgoingScene(Scene* outgoing, bool cleanupOutgoing) {
    outgoing_ = outgoing;
    cleanupOutgoing_ = cleanupOutgoing;
}

void TransitionFade::onEnter() {
    Scene::onEnter();
    elapsed_ = 0.0;
    finished_ = false;
    Director::getInstance()->getEventDispatcher()->setTouchEnabled(false);
    // Just the first half of the exit is announced here, since the scene is still drawn; onExit()
    // follows in finish() or in this fade's own onExit().
    if (outgoing_ && outgoing_->isRunning()) {
        outgoing_->onExitTransitionDidStart();
    }
    if (!target_->isRunning()) {
        target_->onEnter();
    }
    scheduleUpdate();
}

void TransitionFade::onExit() {
    // Normally finish() has handed everything over; this covers a fade torn down midway.
    if (outgoing_ && outgoing_->isRunning()) {
        outgoing_->onExit();
    }
    // After finish() the target is the scene that carries on, so it is left running. In a fade cut
    // short it gets both exit calls.
    if (!finished_ && target_->isRunning()) {
        target_->onExitTransitionDidStart();
        target_->onExit();
    }
    outgoing_ = nullptr;
    Director::getInstance()->getEventDispatcher()->setTouchEnabled(true);
    Scene::onExit();
}

// Rises from 0 to 255 at the midpoint and falls back. With a 2 s fade, 0.5 s and 1.5 s both give
// level 0.5, so alpha 128. A zero duration returns early, before the division by half.
uint8_t TransitionFade::overlayAlpha() const {
    if (duration_ <= 0.0f) {
        return 0;
    }
    const double duration = static_cast<double>(duration_);
    const double half = duration / 2.0;
    const double t = std::clamp(elapsed_, 0.0, duration);
    const double level = t < half ? t / half : (duration - t) / half;
    return static_cast<uint8_t>(std::lround(std::clamp(level, 0.0, 1.0) * 255.0));
}

void TransitionFade::update(float dt) {
    if (finished_) {
        return;
    }
    elapsed_ += static_cast<double>(dt);
    markDirty();
    // Once another change has taken over (a second fade started midway shows this one as its
    // outgoing picture) or is queued, this fade must not hand the screen to its own target.
    Director* director = Director::getInstance();
    // Time has already been added above, so a fade held back here past its end finishes at the
    // first update that finds it running with nothing queued.
    if (director->getRunningScene() != this || director->getNextScene()) {
        return;
    }
    if (elapsed_ + Action::kTimeEpsilon >= static_cast<double>(duration_)) {
        finish();
    }
}

void TransitionFade::finish() {
    finished_ = true;
    unscheduleUpdate();
    // Replacing the stack entry below may drop a reference to this fade, so one is held until the
    // function returns.
    RefPtr<TransitionFade> self(*this);
    // Moved out first, so that outgoing_ is already empty while the scene's exit and cleanup code
    // runs.
    if (RefPtr<Scene> outgoing = std::move(outgoing_)) {
        outgoing_ = nullptr;
        if (outgoing->isRunning()) {
            outgoing->onExit();
        }
        if (cleanupOutgoing_) {
            outgoing->cleanup();
        }
    }
    target_->onEnterTransitionDidFinish();
    Director* director = Director::getInstance();
    director->getEventDispatcher()->setTouchEnabled(true);
    // Take our own place on the stack; if the stack changed under us, the target simply
    // becomes the top.
    auto& stack = director->sceneStackForCustomOperations();
    auto it = std::find(stack.begin(), stack.end(), RefPtr<Scene>(this));
    if (it != stack.end()) {
        *it = target_;
    } else if (stack.empty() || stack.back() != target_) {
        stack.emplace_back(target_.get());
    }
    director->setNextScene(target_.get(), true);
}

void TransitionFade::visit(Renderer& renderer, const Transform& parentToWorld,
                           uint8_t parentOpacity) {
    if (!isVisible()) {
        return;
    }
    // The scenes are swapped at the midpoint, when the overlay is opaque and hides the change.
    const bool secondHalf = elapsed_ + Action::kTimeEpsilon >= static_cast<double>(duration_) / 2.0;
    if (secondHalf) {
        target_->visit(renderer, parentToWorld, parentOpacity);
    } else if (outgoing_) {
        outgoing_->visit(renderer, parentToWorld, parentOpacity);
    }
    const uint8_t alpha = finished_ ? 0 : overlayAlpha();
    if (alpha > 0) {
        Director* director = Director::getInstance();
        renderer.fillRect(Rect{director->getVisibleOrigin(), director->getVisibleSize()},
                          Color4B{color_, alpha});
    }
}

} // namespace engine
