#pragma once

#include <functional>
#include <string>

#include "engine/Node.h"
#include "engine/RefPtr.h"

namespace engine {

class EventListenerTouchOneByOne;
class ScrollView;
class Texture;

// A push button drawn from up to three images: normal, pressed and disabled (an empty path
// means none). The content size is the normal image's size.
//
// The callback hears every phase of a touch that began on the button: BEGAN, MOVED, then ENDED
// when the touch is released inside the button or CANCELED when it is released outside, taken
// over by a scroll view (a drag) or cancelled by the system. Disabled, touch-disabled and
// hidden buttons take no touches (the touch goes on to whatever lies below).
class Button : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "");

    bool init() override;
    virtual bool init(const std::string& normal, const std::string& pressed,
                      const std::string& disabled);

    // Each replaces one image; the normal one also resizes the button.
    void loadTextureNormal(const std::string& path);
    void loadTexturePressed(const std::string& path);
    void loadTextureDisabled(const std::string& path);
    void loadTextures(const std::string& normal, const std::string& pressed,
                      const std::string& disabled);

    // Replaces the callback (one per button).
    void addTouchEventListener(TouchCallback callback);

    // A disabled button shows its disabled image (the normal one when it has none) and takes
    // no touches. Disabling (or hiding) a button during a press drops that touch without
    // further callbacks.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // On by default: a touch the button takes is not offered to the nodes below.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const;

    // How much a button without a pressed image grows while held (0.1 = 10 %).
    void setZoomScale(float scale);
    float getZoomScale() const { return zoomScale_; }

    // True while a touch that began on the button is held inside it.
    bool isHighlighted() const { return highlighted_; }
    // True while the button follows a touch.
    bool isTracking() const { return tracking_; }

    // A world point inside the button and inside every scroll view around it (what is
    // clipped away cannot be touched).
    bool hitTest(const Vec2& worldPoint) const;
    // Ends the touch in progress as CANCELED; the rest of that touch is ignored.
    void cancelTouch();

    void setVisible(bool visible) override;
    void onExit() override;
    void draw(Renderer& renderer, const Transform& nodeToWorld, uint8_t displayedOpacity) override;

protected:
    Button() = default;
    ~Button() override;

private:
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch, bool cancelledBySystem);
    // Drops the touch being followed; with notify, tells the callback CANCELED.
    void endTracking(bool notify);
    void notify(TouchEventType type);
    void setHighlighted(bool highlighted);
    ScrollView* enclosingScrollView() const;

    RefPtr<Texture> normal_;
    RefPtr<Texture> pressed_;
    RefPtr<Texture> disabled_;
    TouchCallback callback_;
    RefPtr<EventListenerTouchOneByOne> listener_;
    RefPtr<ScrollView> interceptor_; // the scroll view that shares the touch being followed
    int touchId_ = -1;
    bool enabled_ = true;
    bool touchEnabled_ = true;
    bool highlighted_ = false;
    bool tracking_ = false;
    float zoomScale_ = 0.1f;
};

} // namespace engine
