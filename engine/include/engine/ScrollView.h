#pragma once

#include <deque>
#include <string>

#include "engine/Node.h"
#include "engine/RefPtr.h"

namespace engine {

class Button;
class EventListenerTouchOneByOne;

// A vertically scrolling window onto a taller inner container.
//
// The scroll view's content size is the visible rectangle; drawing is clipped to it, and so are
// touches on the buttons inside. Content whose box lies wholly outside it is not visited at all
// (a node inside keeps what it draws within its box, or has an empty box). Children added to
// the scroll view go into the inner container, whose bottom-left corner sits at the inner
// container position (0 when its bottom edge is at the view's bottom, view height − container
// height when its top edge is at the view's top). The container is never smaller than the view.
//
// Dragging moves the container with the finger; past an end it follows with growing resistance
// up to a quarter of the view's height, and springs back on release. A flick keeps it moving
// and slowing down. Once a touch has moved further than getDragThreshold() the touch becomes a
// drag: a button inside that took the touch gets CANCELED instead of a press.
class ScrollView : public Node {
public:
    enum class Direction { VERTICAL };

    static ScrollView* create();
    bool init() override;

    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }

    // The visible rectangle.
    void setContentSize(const Size& size) override;

    // The container's name, for name paths through the scroll view.
    static constexpr const char* kInnerContainerName = "inner_container";
    Node* getInnerContainer() const { return container_.get(); }
    // Keeps the container's top edge where it was in the view, then brings it back in range.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    // Placed as given, not limited to the scroll range (a drag or a jump brings it back).
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;
    // The same position under its other name.
    void setContentOffset(const Vec2& offset) { setInnerContainerPosition(offset); }
    const Vec2& getContentOffset() const { return getInnerContainerPosition(); }

    // Jumps stop any scrolling in progress.
    void jumpToTop();
    void jumpToBottom();
    // 0 = top, 100 = bottom.
    void jumpToPercentVertical(float percent);
    // Animated: with attenuation the motion slows down towards the end, else it is linear.
    void scrollToTop(float seconds, bool attenuated);
    void scrollToBottom(float seconds, bool attenuated);
    void scrollToPercentVertical(float percent, float seconds, bool attenuated);
    // Stops a fling, a spring-back or an animated scroll where it is.
    void stopScrolling();
    // True while the container moves by itself (fling, spring-back, animated scroll).
    bool isScrolling() const { return motion_ != Motion::None; }
    // True while a touch drags the container.
    bool isDragging() const { return dragging_; }

    void setBounceEnabled(bool enabled) { bounceEnabled_ = enabled; }
    bool isBounceEnabled() const { return bounceEnabled_; }
    void setInertiaScrollEnabled(bool enabled) { inertiaEnabled_ = enabled; }
    bool isInertiaScrollEnabled() const { return inertiaEnabled_; }
    // A thin bar at the right edge while the container moves.
    void setScrollBarEnabled(bool enabled);
    bool isScrollBarEnabled() const { return scrollBarEnabled_; }
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // On by default.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const;

    // Design units a touch may travel before it counts as a drag.
    static constexpr float getDragThreshold() { return 10.0f; }

    // Children go into the inner container.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // True when a scroll view above `node` clips the world point away, so a touch there must
    // not reach the node.
    static bool isClippedAway(const Node* node, const Vec2& worldPoint);

    // A button inside shares its touch with the scroll view through these. touch is null
    // when the button leaves the tree before the touch ends.
    void interceptTouchBegan(Touch* touch, Button* child);
    void interceptTouchMoved(Touch* touch);
    void interceptTouchEnded(Touch* touch, bool cancelled);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const Transform& parentToWorld, uint8_t parentOpacity) override;

protected:
    ScrollView() = default;
    ~ScrollView() override;

private:
    enum class Motion { None, Fling, SpringBack, Animated };

    float minY() const; // container y with its top edge at the view's top
    float maxY() const { return 0.0f; }
    float clampY(float y) const;
    // Where a drag to raw position y shows the container: resisted and bounded past the ends.
    float resistedY(float y) const;
    void setContainerY(float y);
    void startAnimation(float targetY, float seconds, bool attenuated);
    void settle();

    bool beginTouch(Touch* touch, Button* child);
    void moveTouch(Touch* touch);
    void endTouch(Touch* touch, bool cancelled);
    void drawScrollBar(Renderer& renderer, const Transform& nodeToWorld, uint8_t opacity);

    RefPtr<Node> container_;
    RefPtr<EventListenerTouchOneByOne> listener_;
    Direction direction_ = Direction::VERTICAL;
    bool bounceEnabled_ = true;
    bool inertiaEnabled_ = true;
    bool scrollBarEnabled_ = true;
    bool touchEnabled_ = true;

    // The touch being followed.
    int touchId_ = -1;
    Vec2 touchStart_;
    float containerYAtStart_ = 0.0f;
    bool dragging_ = false;
    RefPtr<Button> child_; // the button that took the touch first, until the touch is a drag
    struct Sample {
        double time;
        float y;
    };
    std::deque<Sample> samples_; // recent raw drag positions, for the fling speed

    Motion motion_ = Motion::None;
    float velocity_ = 0.0f; // units per second, fling
    float animFromY_ = 0.0f;
    float animToY_ = 0.0f;
    float animDuration_ = 0.0f;
    float animElapsed_ = 0.0f;
    bool animAttenuated_ = false;

    double clock_ = 0.0; // seconds of updates seen
    float scrollBarOpacity_ = 0.0f; // 0-1
};

} // namespace engine
