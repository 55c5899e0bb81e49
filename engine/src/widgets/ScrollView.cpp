/*
 * Scrolls a container node vertically inside a clipped view. Touches arrive from the view's own
 * listener or, when a button inside took them first, through the intercept methods; both ways lead
 * to beginTouch(), moveTouch() and endTouch(). Lifting the finger hands over to settle(), which
 * picks a fling, a spring back or rest, and update() then advances that motion frame by frame. The
 * container's y is the one scroll position: minY() shows the top of the content, and larger values
 * move towards the bottom. `clock_` advances only in update(), and drag speeds are measured
 * against it.
 */
#include "engine/Create.h"
#include "engine/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/Renderer.h"
#include "engine/Touch.h"

namespace engine {

namespace {

// A fling loses speed exponentially: v(t) = v0·e^(−k·t), so it travels v0 / k in all.
constexpr float kFriction = 3.5f;
// Past an end a fling is braked much harder before it springs back.
constexpr float kOverscrollFriction = 24.0f;
// A release slower than this does not fling at all; past an end, a fling that drops below it turns
// into the spring back.
constexpr float kMinFlingSpeed = 60.0f;  // units per second
constexpr float kStopSpeed = 10.0f;      // units per second
constexpr double kVelocityWindow = 0.1;  // seconds of drag the fling speed is taken from
constexpr float kSpringBackSeconds = 0.3f;
constexpr float kScrollBarFadeSeconds = 0.4f;
constexpr float kScrollBarWidth = 6.0f;

// The floor of 1 keeps the limit above zero for a view with no height; beginTouch() would
// otherwise divide zero by zero.
float overscrollLimit(float viewHeight) { return std::max(1.0f, viewHeight / 4); }

} // namespace

ScrollView* ScrollView::create() {
    return createWith(new ScrollView(), [&](ScrollView& view) { return view.init(); });
}

ScrollView::~ScrollView() {
    if (listener_ && Director::isAlive()) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener_.get());
    }
}

bool ScrollView::init() {
    if (!Node::init()) {
        return false;
    }
    container_ = Node::create();
    // Named so that name paths can reach the content ("…/scroll/inner_container/row").
    container_->setName(kInnerContainerName);
    // The base's own two-argument form: the named forms call back into our overrides.
    Node::addChild(container_.get(), 0);

    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* touch, Event*) {
        RefPtr<ScrollView> keep(*this);
        if (touchId_ != -1 || !touchEnabled_ || !isRunning() || !isVisibleInTree() ||
            !containsWorldPoint(touch->getLocation())) {
            // Refusing the touch leaves it to other listeners. One finger scrolls at a time, so a
            // second is refused while `touchId_` is set.
            return false;
        }
        return beginTouch(touch, nullptr);
    };
    listener_->onTouchMoved = [this](Touch* touch, Event*) {
        RefPtr<ScrollView> keep(*this);
        moveTouch(touch);
    };
    listener_->onTouchEnded = [this](Touch* touch, Event*) {
        RefPtr<ScrollView> keep(*this);
        endTouch(touch, false);
    };
    listener_->onTouchCancelled = [this](Touch* touch, Event*) {
        RefPtr<ScrollView> keep(*this);
        endTouch(touch, true);
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener_.get(), this);
    return true;
}

// The container exists only after init(), hence the check. Passing its size through again enlarges
// it if the view has become the bigger of the two.
void ScrollView::setContentSize(const Size& size) {
    Node::setContentSize(size);
    if (container_) {
        setInnerContainerSize(container_->getContentSize());
    }
}

// The container is never made smaller than the view, which keeps minY() at or below zero. Its top
// edge stays in place, so content added to a list does not shift what is being read. In a view of
// height 100, a container of height 300 at y -200 has its top at 100; grown to 400 it moves to
// -300, and the top is still at 100.
void ScrollView::setInnerContainerSize(const Size& size) {
    const Size& view = getContentSize();
    Size inner{std::max(size.width, view.width), std::max(size.height, view.height)};
    float top = container_->getPositionY() + container_->getContentSize().height;
    container_->setContentSize(inner);
    setContainerY(clampY(top - inner.height));
}

const Size& ScrollView::getInnerContainerSize() const { return container_->getContentSize(); }

void ScrollView::setInnerContainerPosition(const Vec2& position) {
    // Taken as given, without clamping: a position past an end stays until a touch or an animation
    // moves it.
    container_->setPosition(position);
}

const Vec2& ScrollView::getInnerContainerPosition() const { return container_->getPosition(); }

// A view of height 100 over content of height 400 gives -300. Content that fits gives 0, leaving
// nothing to scroll.
float ScrollView::minY() const {
    return std::min(0.0f, getContentSize().height - container_->getContentSize().height);
}

float ScrollView::clampY(float y) const { return std::clamp(y, minY(), maxY()); }

// Maps where the finger would put the container to where it is shown. With a limit of 100, pulling
// 100 past the end shows 50 and pulling 300 shows 75. beginTouch() holds the inverse, so the two
// formulas must change together.
float ScrollView::resistedY(float y) const {
    if (!bounceEnabled_) {
        return clampY(y);
    }
    float limit = overscrollLimit(getContentSize().height);
    // Approaches the limit but never reaches it, however far the finger goes.
    if (y > maxY()) {
        float excess = y - maxY();
        return maxY() + limit * excess / (excess + limit);
    }
    if (y < minY()) {
        float excess = minY() - y;
        return minY() - limit * excess / (excess + limit);
    }
    return y;
}

void ScrollView::setContainerY(float y) {
    if (container_->getPositionY() != y) {
        container_->setPosition(Vec2{container_->getPositionX(), y});
    }
}

void ScrollView::jumpToTop() { jumpToPercentVertical(0); }

void ScrollView::jumpToBottom() { jumpToPercentVertical(100); }

void ScrollView::jumpToPercentVertical(float percent) {
    // Without this, a fling or animation under way would move the container off again at the next
    // update.
    stopScrolling();
    float p = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    // 0 percent is the top: with minY() at -300, 0 gives -300, 25 gives -225 and 100 gives 0.
    setContainerY(minY() * (1.0f - p));
}

void ScrollView::scrollToTop(float seconds, bool attenuated) {
    scrollToPercentVertical(0, seconds, attenuated);
}

void ScrollView::scrollToBottom(float seconds, bool attenuated) {
    scrollToPercentVertical(100, seconds, attenuated);
}

void ScrollView::scrollToPercentVertical(float percent, float seconds, bool attenuated) {
    float p = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    startAnimation(minY() * (1.0f - p), seconds, attenuated);
}

void ScrollView::startAnimation(float targetY, float seconds, bool attenuated) {
    // Besides jumping at once, this keeps a zero duration away from the division in update().
    if (seconds <= 0.0f) {
        stopScrolling();
        setContainerY(targetY);
        return;
    }
    motion_ = Motion::Animated;
    animFromY_ = container_->getPositionY();
    animToY_ = targetY;
    animDuration_ = seconds;
    animElapsed_ = 0.0f;
    animAttenuated_ = attenuated;
    markDirty();
}

// Leaves the container where it is, even past an end; callers that need it back inside use
// settle() or clampY().
void ScrollView::stopScrolling() {
    motion_ = Motion::None;
    velocity_ = 0.0f;
}

void ScrollView::setScrollBarEnabled(bool enabled) {
    scrollBarEnabled_ = enabled;
    markDirty();
}

void ScrollView::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    if (!enabled && touchId_ != -1) {
        // Ended as cancelled, so no fling starts, but a container pulled past its end still
        // returns.
        endTouch(nullptr, true);
    }
}

void ScrollView::setSwallowTouches(bool swallow) { listener_->setSwallowTouches(swallow); }

bool ScrollView::isSwallowTouches() const { return listener_->isSwallowTouches(); }

// Children go into the container so that they move with the scroll position; the view itself would
// hold them still.
void ScrollView::addChild(Node* child) { container_->addChild(child); }

void ScrollView::addChild(Node* child, int localZOrder) {
    container_->addChild(child, localZOrder);
}

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    container_->addChild(child, localZOrder, name);
}

void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    container_->addChild(child, localZOrder, tag);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    // Callers pass the scroll view as the parent although the container is the real one. Anything
    // else, the container itself included, goes to the base.
    if (child && child->getParent() == container_.get()) {
        container_->removeChild(child, cleanup);
    } else {
        Node::removeChild(child, cleanup);
    }
}

void ScrollView::removeAllChildren() { container_->removeAllChildren(); }

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    container_->removeAllChildrenWithCleanup(cleanup);
}

// Checks every scroll view above the node, not just the nearest, as a point may lie inside an
// inner view that is itself scrolled out of an outer one. The node's own bounds are not checked.
bool ScrollView::isClippedAway(const Node* node, const Vec2& worldPoint) {
    for (Node* p = node->getParent(); p; p = p->getParent()) {
        if (auto* scrollView = dynamic_cast<ScrollView*>(p);
            scrollView && !scrollView->containsWorldPoint(worldPoint)) {
            return true;
        }
    }
    return false;
}

void ScrollView::interceptTouchBegan(Touch* touch, Button* child) {
    // If another finger is already scrolling, this touch is not taken up, and its later moves fail
    // the id check in moveTouch().
    if (touchId_ == -1 && touchEnabled_) {
        beginTouch(touch, child);
    }
}

void ScrollView::interceptTouchMoved(Touch* touch) { moveTouch(touch); }

void ScrollView::interceptTouchEnded(Touch* touch, bool cancelled) { endTouch(touch, cancelled); }

bool ScrollView::beginTouch(Touch* touch, Button* child) {
    stopScrolling();
    touchId_ = touch->getId();
    touchStart_ = touch->getLocation();
    dragging_ = false;
    // Kept so that moveTouch() can cancel the button once the touch becomes a drag; null when the
    // touch came from the view's own listener.
    child_ = child;
    // A touch that catches the container past an end picks it up where the finger would
    // have had to be to put it there.
    float y = container_->getPositionY();
    float limit = overscrollLimit(getContentSize().height);
    if (bounceEnabled_ && y > maxY()) {
        // Undoes resistedY(): with a limit of 100, a container shown 50 past the end gives 50 *
        // 100 / 50 = 100. A fling can leave it exactly at the limit, where the divisor would be
        // zero; the cap of 99 percent prevents that.
        float shown = std::min(y - maxY(), limit * 0.99f);
        y = maxY() + shown * limit / (limit - shown);
    } else if (bounceEnabled_ && y < minY()) {
        float shown = std::min(minY() - y, limit * 0.99f);
        y = minY() - shown * limit / (limit - shown);
    }
    containerYAtStart_ = y;
    samples_.clear();
    samples_.push_back(Sample{clock_, y});
    return true;
}

void ScrollView::moveTouch(Touch* touch) {
    if (!touch || touch->getId() != touchId_) {
        return;
    }
    Vec2 delta = touch->getLocation() - touchStart_;
    // The distance counts in every direction, so a sideways slide also takes the touch from the
    // button, though only its vertical part scrolls.
    if (!dragging_ && delta.length() > getDragThreshold()) {
        dragging_ = true;
        // From here on the touch scrolls: the button under the finger must not fire.
        if (RefPtr<Button> child = std::move(child_)) {
            child->cancelTouch();
        }
    }
    // Also catches a drag that ended just above: if the button's callback removes it, its onExit()
    // calls endTouch(), which clears `dragging_`.
    if (!dragging_) {
        return;
    }
    float raw = containerYAtStart_ + delta.y;
    setContainerY(resistedY(raw));
    // The position before resistance is recorded, so that the speed is the finger's and not that
    // of the slowed container.
    samples_.push_back(Sample{clock_, raw});
    // Keep one sample older than the window as the reference for the speed.
    while (samples_.size() > 2 && samples_[1].time <= clock_ - kVelocityWindow) {
        samples_.pop_front();
    }
    markDirty();
}

void ScrollView::endTouch(Touch* touch, bool cancelled) {
    // A null touch ends whichever one is in progress, for callers that have no Touch at hand. With
    // none in progress the call does nothing, so ending twice does no harm.
    if (touchId_ == -1 || (touch && touch->getId() != touchId_)) {
        return;
    }
    velocity_ = 0.0f;
    if (dragging_ && !cancelled && !samples_.empty()) {
        // Speed over the last moments of the drag; a finger that stood still gives none.
        const Sample& last = samples_.back();
        const Sample* reference = &samples_.front();
        // Ends on the newest sample at least 0.1 s old, or keeps the first if none is. At clock
        // 2.00 with samples at 1.85, 1.88 and 1.95 the reference is 1.88; 30 units moved since
        // then over 0.12 s give 250 units per second.
        for (const Sample& s : samples_) {
            if (s.time <= clock_ - kVelocityWindow) {
                reference = &s;
            }
        }
        double dt = clock_ - reference->time;
        // A drag that starts and ends between two updates sees no time pass, and dividing by zero
        // would give an infinite speed.
        if (dt > 1e-6) {
            velocity_ = static_cast<float>(static_cast<double>(last.y - reference->y) / dt);
        }
    }
    touchId_ = -1;
    dragging_ = false;
    child_.reset();
    samples_.clear();
    settle();
}

// Decides what follows a touch, or a fling that ran past an end. Being outside the range comes
// first: the container returns whatever its speed, and only inside the range can `velocity_` start
// a fling.
void ScrollView::settle() {
    float y = container_->getPositionY();
    if (y > maxY() || y < minY()) {
        if (bounceEnabled_) {
            velocity_ = 0.0f;
            startAnimation(clampY(y), kSpringBackSeconds, true);
            // startAnimation() has just set Animated, so this must come after it.
            motion_ = Motion::SpringBack;
        } else {
            stopScrolling();
            setContainerY(clampY(y));
        }
        return;
    }
    if (inertiaEnabled_ && std::fabs(velocity_) >= kMinFlingSpeed) {
        motion_ = Motion::Fling;
        markDirty();
    } else {
        stopScrolling();
    }
}

void ScrollView::onEnter() {
    Node::onEnter();
    // Motions, the scroll bar's fade and `clock_` all depend on update() being called.
    scheduleUpdate();
}

void ScrollView::onExit() {
    // Drops the touch in progress: the button it may hold is a descendant.
    if (touchId_ != -1) {
        endTouch(nullptr, true);
    }
    Node::onExit();
}

void ScrollView::update(float dt) {
    // Kept as a double because a float that has grown large would lose the small steps of single
    // frames.
    clock_ += static_cast<double>(dt);
    switch (motion_) {
    case Motion::None:
        break;
    case Motion::Fling: {
        float y = container_->getPositionY() + velocity_ * dt;
        bool outside = y > maxY() || y < minY();
        if (outside && !bounceEnabled_) {
            setContainerY(clampY(y));
            stopScrolling();
            break;
        }
        float limit = overscrollLimit(getContentSize().height);
        float excess = y > maxY() ? y - maxY() : (y < minY() ? minY() - y : 0.0f);
        // The exponential makes the slowdown independent of the frame rate. Over 0.1 s inside the
        // range about 70 percent of the speed is left; past an end, about 9 percent.
        velocity_ *= std::exp(-(outside ? kOverscrollFriction : kFriction) * dt);
        if (excess >= limit) {
            y = y > maxY() ? maxY() + limit : minY() - limit;
        }
        setContainerY(y);
        // Past an end the fling runs on until it reaches the limit or becomes slow; settle() then
        // finds the container outside and starts the spring back.
        if (outside && (excess >= limit || std::fabs(velocity_) < kMinFlingSpeed)) {
            settle(); // springs back
        } else if (!outside && std::fabs(velocity_) < kStopSpeed) {
            stopScrolling();
        }
        break;
    }
    case Motion::SpringBack:
    case Motion::Animated: {
        animElapsed_ += dt;
        // Capped at 1 so that a long last frame does not carry the container beyond its target.
        float t = std::min(1.0f, animElapsed_ / animDuration_);
        // Fast at first, then slowing: halfway through the time, 1 - 0.5³ = 0.875 of the way is
        // done.
        float eased = animAttenuated_ ? 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t) : t;
        setContainerY(animFromY_ + (animToY_ - animFromY_) * eased);
        if (t >= 1.0f) {
            stopScrolling();
        }
        break;
    }
    }
    // The bar shows while the container moves and fades out after.
    if (dragging_ || motion_ != Motion::None) {
        scrollBarOpacity_ = 1.0f;
    } else if (scrollBarOpacity_ > 0.0f) {
        scrollBarOpacity_ = std::max(0.0f, scrollBarOpacity_ - dt / kScrollBarFadeSeconds);
        if (scrollBarEnabled_) {
            markDirty();
        }
    }
}

void ScrollView::visit(Renderer& renderer, const Transform& parentToWorld, uint8_t parentOpacity) {
    if (!isVisible()) {
        return;
    }
    Transform toWorld = parentToWorld * getNodeToParentTransform();
    const Size& size = getContentSize();
    Rect view = toWorld.apply(Rect{0, 0, size.width, size.height});
    renderer.pushClip(view);
    // Content wholly outside the view is not visited at all: a long chat walks only the rows
    // on screen. Inside another scroll view only the part both show counts.
    const Rect* outer = exchangeVisitCullRect(nullptr);
    Rect cull = outer ? view.intersection(*outer) : view;
    // `cull` is a local that others see through a pointer during the visit, so the outer rectangle
    // must be put back before returning.
    exchangeVisitCullRect(&cull);
    Node::visit(renderer, parentToWorld, parentOpacity);
    exchangeVisitCullRect(outer);
    // Drawn after the children so that it lies over them, and before popClip() so that it stays
    // within the view.
    drawScrollBar(renderer, toWorld,
                  static_cast<uint8_t>(getOpacity() * parentOpacity / 255));
    renderer.popClip();
}

void ScrollView::drawScrollBar(Renderer& renderer, const Transform& nodeToWorld, uint8_t opacity) {
    const Size& view = getContentSize();
    float inner = container_->getContentSize().height;
    // Content that fits needs no bar; leaving here also guarantees that `range` below is above
    // zero.
    if (!scrollBarEnabled_ || scrollBarOpacity_ <= 0.0f || inner <= view.height ||
        view.height <= 0.0f) {
        return;
    }
    // The bar takes the share of the view that the view takes of the content: 100 over 400 gives
    // 25. Very long content would make it vanish, hence the minimum of 20.
    float length = std::max(20.0f, view.height * view.height / inner);
    // 0 at the top of the content, 1 at the bottom.
    float range = -minY();
    // The clamp holds the bar at its end while the container is pulled past one.
    float progress = std::clamp((container_->getPositionY() - minY()) / range, 0.0f, 1.0f);
    float y = (view.height - length) * (1.0f - progress);
    Rect bar{view.width - kScrollBarWidth - 2, y, kScrollBarWidth, length};
    auto alpha = static_cast<uint8_t>(120.0f * scrollBarOpacity_ * opacity / 255.0f);
    renderer.fillRect(nodeToWorld.apply(bar), Color4B{0, 0, 0, alpha});
}

} // namespace engine
