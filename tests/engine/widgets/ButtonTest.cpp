// Push buttons: the phases a touch produces, which buttons take touches at all (and what the
// nodes below then get), the image shown in each state, and callbacks that remove the button.
#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "engine/Event.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/Director.h"
#include "engine/Node.h"

namespace {

using engine::Button;
using engine::Color4B;
using engine::Size;
using engine::Vec2;
using Phases = std::vector<std::string>;

// These tests put a button on a scene, drive it through the harness with presses, moves and
// releases, and compare the recorded phases, the highlight flag or the captured pixels with what
// is expected. The two helpers build the usual scene: the button at order 1 and, where needed, a
// touch-claiming node at order 0 below it. Tests that loop over cases share one fixture, so they
// clear the phases, the counter or the scene before each case.
class ButtonTest : public widget_test::WidgetTest {
protected:
    // A 200 × 100 red button centred at (320, 568): x 220-420, y 518-618.
    Button* addButton(const std::string& pressed = "", const std::string& disabled = "") {
        Button* button = Button::create(image("normal.png", 200, 100, red), pressed, disabled);
        button->setPosition(Vec2{320, 568});
        scene_->addChild(button, 1);
        record(button);
        return button;
    }

    // A full-screen node below the button that claims every touch; counts them.
    int* addCatcherBelow() {
        // Order 0 puts this node under the button's order 1, so a touch reaches it only when the
        // button declines it or lets it through.
        engine::Node* below = engine::Node::create();
        scene_->addChild(below, 0);
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++caughtBelow_;
            return true;
        };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            listener, below);
        return &caughtBelow_;
    }

    // Pixels are compared for exact equality, so the pictures are opaque; a translucent one would
    // blend with the background and no longer match its own constant.
    const Color4B red{220, 30, 30, 255};
    const Color4B green{30, 200, 30, 255};
    const Color4B blue{30, 30, 220, 255};
    // The catcher's listener increments this through the fixture, so a test that runs several
    // cases has to set it back to 0.
    int caughtBelow_ = 0;
};

TEST_F(ButtonTest, PhasesOfATouch) {
    const Vec2 inside{320, 568};
    const Vec2 alsoInside{400, 600};
    const Vec2 outside{320, 800};
    struct Case {
        const char* name;
        std::vector<Vec2> path; // press, moves..., release
        Phases expected;
    };
    // A release far from the button ends in "canceled", but leaving and returning still ends in
    // "ended": where the finger is at release decides. A touch that begins outside belongs to the
    // button at no point, even when it is released inside.
    const Case cases[] = {
        {"tap", {inside, inside}, {"began", "ended"}},
        {"move within", {inside, alsoInside, alsoInside}, {"began", "moved", "ended"}},
        {"released outside", {inside, outside, outside}, {"began", "moved", "canceled"}},
        {"out and back", {inside, outside, inside, inside}, {"began", "moved", "moved", "ended"}},
        {"began outside", {outside, inside, inside}, {}},
    };
    Button* button = addButton();
    for (const Case& c : cases) {
        phases_.clear();
        harness_.press(c.path.front());
        // Only the points between first and last are moves. A two-point path such as "tap" skips
        // the loop, and a path of four makes two moves.
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i) {
            harness_.stepFrames(1);
            harness_.move(c.path[i]);
        }
        harness_.stepFrames(1);
        harness_.release(c.path.back());
        harness_.stepFrames(1);
        EXPECT_EQ(phases_, c.expected) << c.name;
        EXPECT_FALSE(button->isHighlighted()) << c.name;
    }
}

TEST_F(ButtonTest, HighlightFollowsTheFingerWhileHeld) {
    Button* button = addButton();
    harness_.press(Vec2{320, 568});
    EXPECT_TRUE(button->isHighlighted());
    // y 900 is above the button's top edge at 618, so the highlight goes off, though the touch is
    // still held and (300, 560) brings it back.
    harness_.move(Vec2{320, 900});
    EXPECT_FALSE(button->isHighlighted());
    harness_.move(Vec2{300, 560});
    EXPECT_TRUE(button->isHighlighted());
    harness_.release(Vec2{300, 560});
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(ButtonTest, WhichButtonsTakeTouches) {
    struct Case {
        const char* name;
        bool enabled, touchEnabled, visible, parentVisible, swallow;
        bool buttonTakes;
        bool belowGets;
    };
    // "not swallowing" is the one row where both the button and the node below get the touch. In
    // the last row the button's own visible flag stays true, so only its parent can stop it.
    const Case cases[] = {
        {"plain", true, true, true, true, true, true, false},
        {"not swallowing", true, true, true, true, false, true, true},
        {"disabled", false, true, true, true, true, false, true},
        {"touch disabled", true, false, true, true, true, false, true},
        {"hidden", true, true, false, true, true, false, true},
        {"inside a hidden parent", true, true, true, false, true, false, true},
    };
    for (const Case& c : cases) {
        // Clears the previous case's button and catcher, since the expected count below is for a
        // single catcher.
        scene_->removeAllChildren();
        phases_.clear();
        caughtBelow_ = 0;
        addCatcherBelow();
        engine::Node* parent = engine::Node::create();
        scene_->addChild(parent, 1);
        Button* button = Button::create(image("normal.png", 200, 100, red));
        button->setPosition(Vec2{320, 568});
        parent->addChild(button);
        record(button);
        button->setEnabled(c.enabled);
        button->setTouchEnabled(c.touchEnabled);
        button->setVisible(c.visible);
        parent->setVisible(c.parentVisible);
        button->setSwallowTouches(c.swallow);

        harness_.tap(Vec2{320, 568});
        // A button that declines the touch must report no phase at all, not just a missing
        // "ended".
        const Phases expected = c.buttonTakes ? Phases{"began", "ended"} : Phases{};
        EXPECT_EQ(phases_, expected) << c.name;
        EXPECT_EQ(caughtBelow_, c.belowGets ? 1 : 0) << c.name;
    }
}

TEST_F(ButtonTest, ShowsTheImageOfItsState) {
    Button* button = addButton(image("pressed.png", 200, 100, green),
                               image("disabled.png", 200, 100, blue));
    const Vec2 centre{320, 568};
    EXPECT_EQ(colourAt(capture(), centre), red);
    harness_.press(centre);
    EXPECT_EQ(colourAt(capture(), centre), green);
    harness_.release(centre);
    button->setEnabled(false);
    EXPECT_EQ(colourAt(capture(), centre), blue);
    // Enabled again before hiding: a disabled button would show blue, and the check for "not red"
    // would pass even if it were still drawn.
    button->setEnabled(true);
    button->setVisible(false);
    EXPECT_NE(colourAt(capture(), centre), red) << "a hidden button is not drawn";
}

TEST_F(ButtonTest, EmptyPathsMeanNoImage) {
    Button* button = addButton();
    EXPECT_EQ(button->getContentSize(), (Size{200, 100}));
    const Vec2 centre{320, 568};
    // No pressed image: the normal one stays (grown a little); no disabled image: the normal one.
    harness_.press(centre);
    EXPECT_EQ(colourAt(capture(), centre), red);
    // The normal right edge is at x 420, so red at 424 needs the half width of 100 to grow to more
    // than 104, a scale above about 1.04.
    EXPECT_EQ(colourAt(capture(), Vec2{424, 568}), red) << "pressed without an image grows";
    harness_.release(centre);
    button->setEnabled(false);
    EXPECT_EQ(colourAt(capture(), centre), red);
}

TEST_F(ButtonTest, NormalImageCanBeReloaded) {
    Button* button = addButton();
    button->loadTextureNormal(image("wide.png", 300, 60, blue));
    EXPECT_EQ(button->getContentSize(), (Size{300, 60}));
    EXPECT_EQ(colourAt(capture(), Vec2{320, 568}), blue);
    // A missing picture leaves the button empty, not broken.
    button->loadTextureNormal("image/none/missing.png");
    // With a size of zero there is no area to hit, so the tap that follows records nothing.
    EXPECT_EQ(button->getContentSize(), (Size{0, 0}));
    harness_.tap(Vec2{320, 568});
    EXPECT_TRUE(phases_.empty());
}

TEST_F(ButtonTest, CallbackMayRemoveTheButton) {
    // Removal during "began" means the same tap's release is not reported, giving one call.
    // Removal during "ended" comes after both phases, giving two.
    for (auto removeOn : {Button::TouchEventType::BEGAN, Button::TouchEventType::ENDED}) {
        scene_->removeAllChildren();
        int calls = 0;
        Button* button = Button::create(image("normal.png", 200, 100, red));
        button->setPosition(Vec2{320, 568});
        scene_->addChild(button);
        button->addTouchEventListener([&calls, removeOn](engine::Ref* sender,
                                                         Button::TouchEventType type) {
            ++calls;
            if (type == removeOn) {
                static_cast<Button*>(sender)->removeFromParent();
            }
        });
        harness_.tap(Vec2{320, 568});
        // The button pointer must not be used after this step, as the removed button may already
        // be freed.
        harness_.stepFrames(2); // the autorelease pool lets the button go
        EXPECT_EQ(calls, removeOn == Button::TouchEventType::BEGAN ? 1 : 2);
        // The second tap lands where the button was; an unchanged count shows that its listener
        // went with it.
        harness_.tap(Vec2{320, 568});
        EXPECT_EQ(calls, removeOn == Button::TouchEventType::BEGAN ? 1 : 2);
    }
}

} // namespace
