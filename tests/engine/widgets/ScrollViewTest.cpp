// The vertical scroll view: jumps and animated scrolls, dragging with bounded overscroll and
// spring-back, flings, clipping of drawing and touches, and buttons inside it that a tap
// presses and a drag does not.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/LayerColor.h"
#include "engine/ScrollView.h"

namespace {

using engine::Button;
using engine::Color4B;
using engine::ScrollView;
using engine::Size;
using engine::Vec2;
using Phases = std::vector<std::string>;

// The view covers x 0-640, y 100-900; the content is 2000 high, so the container's y runs from
// −1200 (top of the content in view) to 0 (bottom in view).
constexpr float kViewBottom = 100;
constexpr float kViewHeight = 800;
constexpr float kTopY = kViewHeight - 2000;

class ScrollViewTest : public widget_test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        view_ = ScrollView::create();
        view_->setDirection(ScrollView::Direction::VERTICAL);
        view_->setContentSize(Size{640, kViewHeight});
        view_->setPosition(Vec2{0, kViewBottom});
        view_->setInnerContainerSize(Size{640, 2000});
        scene_->addChild(view_);
        view_->jumpToTop();
    }

    float y() const { return view_->getInnerContainerPosition().y; }

    // A 200 × 100 button in the content, centred at (320, contentY) in content coordinates.
    Button* addButton(float contentY) {
        Button* button = Button::create(image("button.png", 200, 100, Color4B{200, 40, 40, 255}));
        button->setPosition(Vec2{320, contentY});
        view_->addChild(button);
        record(button);
        return button;
    }

    // Where a content point is on screen now.
    Vec2 onScreen(Vec2 contentPoint) const {
        return view_->getInnerContainer()->convertToWorldSpace(contentPoint);
    }

    ScrollView* view_ = nullptr;
};

TEST_F(ScrollViewTest, JumpsPlaceTheContainer) {
    struct Case {
        const char* name;
        void (*jump)(ScrollView*);
        float expectedY;
    };
    const Case cases[] = {
        {"top", [](ScrollView* v) { v->jumpToTop(); }, kTopY},
        {"bottom", [](ScrollView* v) { v->jumpToBottom(); }, 0},
        {"0 %", [](ScrollView* v) { v->jumpToPercentVertical(0); }, kTopY},
        {"25 %", [](ScrollView* v) { v->jumpToPercentVertical(25); }, kTopY * 0.75f},
        {"100 %", [](ScrollView* v) { v->jumpToPercentVertical(100); }, 0},
        {"past 100 %", [](ScrollView* v) { v->jumpToPercentVertical(140); }, 0},
        {"below 0 %", [](ScrollView* v) { v->jumpToPercentVertical(-5); }, kTopY},
    };
    for (const Case& c : cases) {
        view_->jumpToPercentVertical(50);
        c.jump(view_);
        EXPECT_FLOAT_EQ(y(), c.expectedY) << c.name;
    }
}

TEST_F(ScrollViewTest, InnerContainerIsNeverSmallerThanTheViewAndKeepsItsTop) {
    view_->setInnerContainerSize(Size{300, 200});
    EXPECT_EQ(view_->getInnerContainerSize(), (Size{640, kViewHeight}));
    EXPECT_FLOAT_EQ(y(), 0);

    // Growing a feed that shows its top: the top stays, the new part hangs below the view.
    view_->setInnerContainerSize(Size{640, 1000});
    EXPECT_FLOAT_EQ(y(), kViewHeight - 1000);
    // Set positions are taken as they are.
    view_->setInnerContainerPosition(Vec2{0, -123});
    EXPECT_EQ(view_->getInnerContainerPosition(), (Vec2{0, -123}));
    EXPECT_EQ(view_->getContentOffset(), (Vec2{0, -123}));
}

TEST_F(ScrollViewTest, ChildrenGoIntoTheInnerContainer) {
    engine::Node* row = engine::Node::create();
    view_->addChild(row, 0, "row");
    EXPECT_EQ(row->getParent(), view_->getInnerContainer());
    EXPECT_EQ(view_->getInnerContainer()->getChildByName("row"), row);
    view_->setName("scroll");
    EXPECT_EQ(harness_.find("scroll/inner_container/row"), row);
    view_->removeAllChildren();
    EXPECT_EQ(view_->getInnerContainer()->getChildrenCount(), 0u);
    EXPECT_EQ(view_->getInnerContainer()->getParent(), view_);
}

TEST_F(ScrollViewTest, DragMovesTheContentWithTheFinger) {
    view_->setInertiaScrollEnabled(false);
    harness_.drag(Vec2{320, 300}, Vec2{320, 600}, 0.5);
    EXPECT_FLOAT_EQ(y(), kTopY + 300);
    harness_.drag(Vec2{320, 600}, Vec2{330, 500}, 0.5);
    EXPECT_FLOAT_EQ(y(), kTopY + 200);
    harness_.stepSeconds(1);
    EXPECT_FLOAT_EQ(y(), kTopY + 200) << "without inertia the content stays where it was left";
}

TEST_F(ScrollViewTest, OverscrollIsBoundedAndSpringsBack) {
    struct Case {
        const char* name;
        float startY;
        Vec2 from, to;
        float endY;
    };
    const Case cases[] = {
        {"past the top", kTopY, Vec2{320, 800}, Vec2{320, 100}, kTopY},
        {"past the bottom", 0, Vec2{320, 150}, Vec2{320, 880}, 0},
    };
    for (const Case& c : cases) {
        view_->setInnerContainerPosition(Vec2{0, c.startY});
        float furthest = 0;
        harness_.press(c.from);
        for (int i = 1; i <= 60; ++i) {
            harness_.stepFrames(1);
            harness_.move(c.from + (c.to - c.from) * (static_cast<float>(i) / 60.0f));
            furthest = std::max(furthest, std::fabs(y() - c.startY));
        }
        EXPECT_GT(furthest, 50) << c.name << ": the content follows past the end";
        EXPECT_LT(furthest, kViewHeight / 4) << c.name << ": but no further than a quarter view";
        harness_.stepSeconds(0.5); // the finger stands still
        harness_.release(c.to);
        harness_.stepSeconds(0.5);
        EXPECT_FLOAT_EQ(y(), c.endY) << c.name;
        EXPECT_FALSE(view_->isScrolling()) << c.name;
    }

    view_->setBounceEnabled(false);
    view_->jumpToBottom();
    harness_.drag(Vec2{320, 150}, Vec2{320, 880}, 0.5);
    EXPECT_FLOAT_EQ(y(), 0) << "without bounce the content stops at the end";
}

TEST_F(ScrollViewTest, FlingCarriesOnAndComesToRestInRange) {
    view_->jumpToPercentVertical(50);
    const float start = y();
    harness_.drag(Vec2{320, 300}, Vec2{320, 450}, 0.1); // 1500 units per second
    const float released = y();
    EXPECT_NEAR(released - start, 150, 1);
    harness_.stepFrames(1);
    EXPECT_TRUE(view_->isScrolling());
    harness_.stepSeconds(4);
    EXPECT_FALSE(view_->isScrolling());
    EXPECT_GT(y() - released, 100) << "the content kept moving after the finger left";
    EXPECT_LE(y(), 0);
    // At rest (the scroll bar faded out) the view asks for no more frames.
    const auto drawn = harness_.drawnFrames();
    harness_.stepFrames(30);
    EXPECT_EQ(harness_.drawnFrames(), drawn);

    // A hard fling towards the end stops at the end.
    view_->jumpToTop();
    harness_.drag(Vec2{320, 150}, Vec2{320, 850}, 0.1);
    harness_.stepSeconds(4);
    EXPECT_FLOAT_EQ(y(), 0);

    // A touch-down stops a fling where it is.
    view_->jumpToTop();
    harness_.drag(Vec2{320, 300}, Vec2{320, 450}, 0.1);
    harness_.stepFrames(5);
    harness_.press(Vec2{320, 500});
    float caught = y();
    harness_.stepSeconds(1);
    EXPECT_FLOAT_EQ(y(), caught);
    harness_.release(Vec2{320, 500});
}

TEST_F(ScrollViewTest, AnimatedScrollsArriveOnTime) {
    for (bool attenuated : {false, true}) {
        view_->jumpToTop();
        view_->scrollToBottom(0.5f, attenuated);
        harness_.stepSeconds(0.25);
        float halfway = (y() - kTopY) / -kTopY;
        if (attenuated) {
            EXPECT_GT(halfway, 0.7f) << "an attenuated scroll slows down towards its end";
        } else {
            EXPECT_NEAR(halfway, 0.5f, 0.02f);
        }
        harness_.stepSeconds(0.25);
        EXPECT_FLOAT_EQ(y(), 0);
        EXPECT_FALSE(view_->isScrolling());
    }
    view_->scrollToPercentVertical(50, 0.3f, true);
    harness_.stepSeconds(0.3);
    EXPECT_FLOAT_EQ(y(), kTopY / 2);
}

TEST_F(ScrollViewTest, ButtonInsideIsPressedByATapButNotByADrag) {
    addButton(1800); // near the top of the content, in view
    const Vec2 at = onScreen(Vec2{320, 1800});
    ASSERT_TRUE(view_->containsWorldPoint(at));

    harness_.tap(at);
    EXPECT_EQ(phases_, (Phases{"began", "ended"}));

    // A little jitter is still a tap.
    phases_.clear();
    harness_.drag(at, at + Vec2{4, -6}, 0.2);
    ASSERT_GE(phases_.size(), 3u);
    EXPECT_EQ(phases_.front(), "began");
    EXPECT_EQ(phases_.back(), "ended");
    EXPECT_EQ(std::count(phases_.begin(), phases_.end(), "moved"), phases_.size() - 2);

    // A drag scrolls and cancels the press, even if the finger comes back onto the button.
    phases_.clear();
    const float before = y();
    harness_.press(at);
    harness_.stepFrames(1);
    harness_.move(at + Vec2{0, 120});
    harness_.stepFrames(1);
    harness_.move(at + Vec2{0, 5});
    harness_.stepFrames(1);
    harness_.release(at + Vec2{0, 5});
    EXPECT_EQ(phases_, (Phases{"began", "canceled"}));
    EXPECT_NE(y(), before) << "the drag moved the content";
}

TEST_F(ScrollViewTest, ContentOutsideTheViewIsNeitherDrawnNorTouched) {
    // Red content over the whole container; a button just below the view's bottom edge.
    view_->addChild(engine::LayerColor::create(Color4B{255, 0, 0, 255}, 640, 2000), -1);
    view_->jumpToTop();
    addButton(1160); // on screen y 10-110: mostly below the view's bottom edge at 100
    // The same rectangle on screen placed by its corner and, as the chat does, by its middle.
    const struct {
        Vec2 anchor;
        Vec2 position;
    } placements[] = {{{0, 0}, {0, kViewBottom}}, {{0.5f, 0.5f}, {320, kViewBottom + 400}}};
    for (const auto& placement : placements) {
        view_->setAnchorPoint(placement.anchor);
        view_->setPosition(placement.position);
        phases_.clear();
        // Half way down, the content reaches far beyond both edges of the view.
        view_->jumpToPercentVertical(50);
        widget_test::Surface frame = capture();
        const Color4B red{255, 0, 0, 255};
        EXPECT_EQ(colourAt(frame, Vec2{100, kViewBottom + 2}), red);
        EXPECT_EQ(colourAt(frame, Vec2{100, kViewBottom + kViewHeight - 2}), red);
        EXPECT_NE(colourAt(frame, Vec2{100, kViewBottom - 2}), red);
        EXPECT_NE(colourAt(frame, Vec2{100, kViewBottom + kViewHeight + 2}), red);
        view_->jumpToTop();

        // The part of the button under the view's bottom edge cannot be pressed; its part
        // inside can.
        harness_.tap(Vec2{320, kViewBottom - 5});
        EXPECT_TRUE(phases_.empty());
        harness_.tap(Vec2{320, kViewBottom + 5});
        EXPECT_EQ(phases_, (Phases{"began", "ended"}));
    }
}

TEST_F(ScrollViewTest, NonSwallowingListenerInsideSharesTheTouch) {
    // The chat feed listens on its content layer without swallowing and still scrolls.
    engine::Node* feed = engine::Node::create();
    feed->setContentSize(Size{640, 2000});
    view_->addChild(feed);
    int downs = 0;
    int ups = 0;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [&downs](engine::Touch*, engine::Event*) {
        ++downs;
        return true;
    };
    listener->onTouchEnded = [&ups](engine::Touch*, engine::Event*) { ++ups; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener, feed);

    view_->setInertiaScrollEnabled(false);
    harness_.drag(Vec2{320, 300}, Vec2{320, 500}, 0.3);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    EXPECT_FLOAT_EQ(y(), kTopY + 200);
}

TEST_F(ScrollViewTest, RemovingAButtonDuringItsTouchLeavesNothingBehind) {
    Button* button = addButton(1800);
    const Vec2 at = onScreen(Vec2{320, 1800});
    button->addTouchEventListener([](engine::Ref* sender, Button::TouchEventType type) {
        if (type == Button::TouchEventType::BEGAN) {
            static_cast<Button*>(sender)->removeFromParent();
        }
    });
    harness_.press(at);
    harness_.stepFrames(2);
    harness_.move(at + Vec2{0, 100});
    harness_.stepFrames(1);
    harness_.release(at + Vec2{0, 100});
    harness_.stepFrames(1);
    EXPECT_FALSE(view_->isDragging());
    // The next drag still scrolls.
    view_->setInertiaScrollEnabled(false);
    harness_.drag(Vec2{320, 300}, Vec2{320, 400}, 0.3);
    EXPECT_FLOAT_EQ(y(), kTopY + 100);
}

} // namespace
