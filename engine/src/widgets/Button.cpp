/*
 * Shows one of up to three images and turns a touch into events for a single callback: BEGAN,
 * MOVED as the finger moves, then ENDED if it lifts over the button or CANCELED if not. Disabling,
 * hiding or removing the button ends the sequence with no event. The listener made in init() feeds
 * the onTouch methods, which share `tracking_` (the button still reports this touch) and
 * `touchId_` (which touch it is). The id can outlast the tracking, because the enclosing scroll
 * view must go on hearing about a touch the button has dropped.
 */
#include "engine/Button.h"

#include "engine/Create.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/Renderer.h"
#include "engine/ScrollView.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "engine/Touch.h"

namespace engine {

namespace {

RefPtr<Texture> loadImage(const std::string& path) {
    if (path.empty()) {
        return nullptr;
    }
    return TextureCache::getInstance()->addImage(path);
}

} // namespace

Button* Button::create() {
    return createWith(new Button(), [&](Button& button) { return button.init(); });
}

Button* Button::create(const std::string& normal, const std::string& pressed,
                       const std::string& disabled) {
    return createWith(new Button(), [&](Button& button) {
        return button.init(normal, pressed, disabled);
    });
}

// The handlers capture a bare `this`, so the listener must not stay registered after the button is
// gone. At shutdown the Director may already be destroyed, and there is nothing left to unregister
// from.
Button::~Button() {
    if (listener_ && Director::isAlive()) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener_.get());
    }
}

bool Button::init() { return init("", "", ""); }

bool Button::init(const std::string& normal, const std::string& pressed,
                  const std::string& disabled) {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2{0.5f, 0.5f});
    loadTextures(normal, pressed, disabled);

    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    // The handlers hold a reference for their duration: a callback may remove the button.
    listener_->onTouchBegan = [this](Touch* touch, Event*) {
        RefPtr<Button> keep(*this);
        return onTouchBegan(touch);
    };
    listener_->onTouchMoved = [this](Touch* touch, Event*) {
        RefPtr<Button> keep(*this);
        onTouchMoved(touch);
    };
    listener_->onTouchEnded = [this](Touch* touch, Event*) {
        RefPtr<Button> keep(*this);
        onTouchEnded(touch, false);
    };
    listener_->onTouchCancelled = [this](Touch* touch, Event*) {
        RefPtr<Button> keep(*this);
        onTouchEnded(touch, true);
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener_.get(), this);
    return true;
}

void Button::loadTextureNormal(const std::string& path) {
    normal_ = loadImage(path);
    // Only the normal image sets the size, and having none makes it zero. The other two images are
    // stretched to this size in draw().
    setContentSize(normal_ ? normal_->getContentSize() : Size{});
    markDirty();
}

void Button::loadTexturePressed(const std::string& path) {
    pressed_ = loadImage(path);
    markDirty();
}

void Button::loadTextureDisabled(const std::string& path) {
    disabled_ = loadImage(path);
    markDirty();
}

void Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled) {
    loadTextureNormal(normal);
    loadTexturePressed(pressed);
    loadTextureDisabled(disabled);
}

void Button::addTouchEventListener(TouchCallback callback) { callback_ = std::move(callback); }

void Button::setEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    if (!enabled_) {
        // A touch in progress is dropped silently: the callback gets neither ENDED nor CANCELED.
        endTracking(false);
    }
    markDirty();
}

void Button::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    if (!enabled) {
        endTracking(false);
    }
}

void Button::setSwallowTouches(bool swallow) {
    if (listener_) {
        listener_->setSwallowTouches(swallow);
    }
}

bool Button::isSwallowTouches() const { return listener_ && listener_->isSwallowTouches(); }

void Button::setZoomScale(float scale) { zoomScale_ = scale; }

void Button::setVisible(bool visible) {
    Node::setVisible(visible);
    if (!visible) {
        endTracking(false);
    }
}

void Button::onExit() {
    endTracking(false);
    // The scroll view is an ancestor: holding it past this point would keep both alive.
    if (RefPtr<ScrollView> interceptor = std::move(interceptor_)) {
        // There is no Touch to pass on here; a null one gets past the id check in
        // ScrollView::endTouch(), which then lets go of its reference to this button.
        interceptor->interceptTouchEnded(nullptr, true);
    }
    touchId_ = -1;
    Node::onExit();
}

ScrollView* Button::enclosingScrollView() const {
    for (Node* p = getParent(); p; p = p->getParent()) {
        if (auto* scrollView = dynamic_cast<ScrollView*>(p)) {
            return scrollView;
        }
    }
    return nullptr;
}

// The part of a button scrolled out of an enclosing view still contains the point geometrically,
// so the clipping has to be checked too.
bool Button::hitTest(const Vec2& worldPoint) const {
    return containsWorldPoint(worldPoint) && !ScrollView::isClippedAway(this, worldPoint);
}

bool Button::onTouchBegan(Touch* touch) {
    // One finger at a time: while a touch is tracked, a second one is refused and stays available
    // to other listeners.
    if (tracking_ || !enabled_ || !touchEnabled_ || !isRunning() || !isVisibleInTree() ||
        !hitTest(touch->getLocation())) {
        return false;
    }
    tracking_ = true;
    touchId_ = touch->getId();
    setHighlighted(true);
    // Set before BEGAN is sent, so that a callback that removes the button lets onExit() find the
    // scroll view and release it.
    interceptor_ = enclosingScrollView();
    if (interceptor_) {
        interceptor_->interceptTouchBegan(touch, this);
    }
    notify(TouchEventType::BEGAN);
    return true;
}

void Button::onTouchMoved(Touch* touch) {
    if (touch->getId() != touchId_) {
        return;
    }
    if (interceptor_) {
        // May take the touch over (cancelTouch) when it turns into a drag.
        RefPtr<ScrollView> interceptor = interceptor_;
        interceptor->interceptTouchMoved(touch);
    }
    if (!tracking_) {
        return;
    }
    // Sliding off the button removes the highlight and sliding back restores it; MOVED is sent in
    // both cases.
    setHighlighted(hitTest(touch->getLocation()));
    notify(TouchEventType::MOVED);
}

void Button::onTouchEnded(Touch* touch, bool cancelledBySystem) {
    if (touch->getId() != touchId_) {
        return;
    }
    // Emptied before the call, so that an onExit() set off by the callback below does not end the
    // scroll view's touch a second time.
    RefPtr<ScrollView> interceptor = std::move(interceptor_);
    if (interceptor) {
        interceptor->interceptTouchEnded(touch, cancelledBySystem);
    }
    // The touch was dropped earlier, for example when it became a drag. Only the id is left to
    // clear, and no second final event goes out.
    if (!tracking_) {
        touchId_ = -1;
        return;
    }
    bool inside = !cancelledBySystem && hitTest(touch->getLocation());
    // All state is cleared before the callback runs: if it disables or removes the button,
    // endTracking() finds nothing to do and no CANCELED follows the ENDED.
    tracking_ = false;
    touchId_ = -1;
    setHighlighted(false);
    notify(inside ? TouchEventType::ENDED : TouchEventType::CANCELED);
}

void Button::cancelTouch() {
    if (!tracking_) {
        return;
    }
    // ScrollView gives up its own reference when it calls this, and the callback may remove the
    // button from its parent.
    RefPtr<Button> keep(*this);
    endTracking(true);
}

void Button::endTracking(bool notifyCancel) {
    if (!tracking_) {
        return;
    }
    tracking_ = false;
    // The touch id stays so that the rest of this touch is recognised and ignored; the
    // interceptor still hears how the touch ends.
    setHighlighted(false);
    if (notifyCancel) {
        notify(TouchEventType::CANCELED);
    }
}

void Button::notify(TouchEventType type) {
    if (callback_) {
        // A copy: the callback may replace itself.
        TouchCallback callback = callback_;
        callback(this, type);
    }
}

void Button::setHighlighted(bool highlighted) {
    if (highlighted != highlighted_) {
        highlighted_ = highlighted;
        markDirty();
    }
}

// A missing disabled image falls back to the normal one unchanged; a missing pressed image falls
// back to the normal one enlarged by `zoomScale_`.
void Button::draw(Renderer& renderer, const Transform& nodeToWorld, uint8_t displayedOpacity) {
    const Texture* texture = normal_.get();
    bool zoom = false;
    if (!enabled_) {
        if (disabled_) {
            texture = disabled_.get();
        }
    } else if (highlighted_) {
        if (pressed_) {
            texture = pressed_.get();
        } else {
            zoom = zoomScale_ != 0.0f;
        }
    }
    if (!texture || displayedOpacity == 0) {
        return;
    }
    const Size& size = getContentSize();
    Rect local{0, 0, size.width, size.height};
    if (zoom) {
        // Grows about the middle, as if the button came up to meet the finger.
        float k = 1.0f + zoomScale_;
        // With a width of 100 and a zoom scale of 0.1, k is 1.1: x becomes -5 and the width 110,
        // five units more on each side. Only the drawing grows, not the area hitTest() uses.
        local = Rect{size.width * (1 - k) / 2, size.height * (1 - k) / 2, size.width * k,
                     size.height * k};
    }
    const Color3B& tint = getColor();
    renderer.drawTexture(*texture,
                         Rect{0, 0, static_cast<float>(texture->getPixelsWide()),
                              static_cast<float>(texture->getPixelsHigh())},
                         nodeToWorld.apply(local), isFlippedX(),
                         Color4B{tint, displayedOpacity});
}

} // namespace engine
