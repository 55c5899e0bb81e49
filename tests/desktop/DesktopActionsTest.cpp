// A key presses a button only as a click on it would: on screen, enabled, with nothing of the
// game's or the host's drawn over it, and not while a scene change has touches off.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Tools/ButtonActions.h"
#include "Tools/DesktopActions.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/LayerColor.h"
#include "engine/Scene.h"
#include "engine/Touch.h"
#include "engine/testing/Harness.h"

namespace {

// Fixture for the tests below. A silent button stands in a running scene, and presses_ counts how
// often its release handler ran, so each test can compare what an action reports with what reached
// the button.
class DesktopActionsTest : public ::testing::Test {
protected:
    void SetUp() override { build(); }
    // The director outlives each test, so a host node left by one test would still lie over the
    // next one's scene.
    void TearDown() override { engine::Director::getInstance()->setNotificationNode(nullptr); }

    // A fresh scene holding the button, and nothing of the host's.
    void build()
    {
        // The notification node and the touch switch belong to shared engine objects, not to the
        // scene. A new scene alone would not undo what an earlier case did to them.
        engine::Director::getInstance()->setNotificationNode(nullptr);
        engine::Director::getInstance()->getEventDispatcher()->setTouchEnabled(true);
        presses_ = 0;
        engine::Scene* scene = engine::Scene::create();
        layer_ = engine::LayerColor::create(engine::Color4B{255, 255, 255, 255}, 640, 1136);
        scene->addChild(layer_, 0, "main_layer");
        button_ = engine::Button::create();
        button_->setContentSize(engine::Size{200, 100});
        button_->setPosition(engine::Vec2{320, 300});
        ButtonActions::onRelease(button_, [this] { ++presses_; }, ButtonActions::Sound::Silent);
        layer_->addChild(button_);
        harness_.runScene(scene);
    }

    // A dimmed box over the button's middle, under `parent`.
    static engine::Node* cover(engine::Node* parent)
    {
        // The box spans x 290 to 390 and y 280 to 340. That holds the button's centre (320, 300)
        // but leaves much of the 200 × 100 button bare, so what counts is the cover at the middle.
        engine::LayerColor* over = engine::LayerColor::create(engine::Color4B{0, 0, 0, 200}, 100, 60);
        over->setPosition(engine::Vec2{290, 280});
        parent->addChild(over);
        return over;
    }

    engine::testing::Harness harness_;
    engine::LayerColor* layer_ = nullptr; // scene graph
    engine::Button* button_ = nullptr;    // scene graph
    int presses_ = 0;
};

TEST_F(DesktopActionsTest, PressesAButtonOnlyWhereAClickWouldReachIt)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
        int presses;
    };
    const Case cases[] = {
        {"on screen", [] {}, 1},
        {"hidden", [this] { button_->setVisible(false); }, 0},
        {"disabled", [this] { button_->setEnabled(false); }, 0},
        {"under a dialog of the game", [this] { cover(layer_); }, 0},
        {"under an overlay of the host",
         [] {
             engine::Node* host = engine::Node::create();
             engine::Director::getInstance()->setNotificationNode(host);
             cover(host);
         },
         0},
        {"while touches are off",
         [] { engine::Director::getInstance()->getEventDispatcher()->setTouchEnabled(false); }, 0},
    };
    for (const Case& c : cases) {
        // Each arrange leaves its change behind, such as a hidden button or a cover, so each case
        // starts from a new scene with the count back at 0.
        build();
        c.arrange();
        const bool pressed = DesktopActions::click(button_);
        EXPECT_EQ(presses_, c.presses) << c.what;
        // The return value has to agree with the count: true with one press, false with none.
        EXPECT_EQ(pressed, c.presses == 1) << c.what;
    }
    // The last case leaves touches off on the shared dispatcher, and TearDown clears only the
    // notification node.
    engine::Director::getInstance()->getEventDispatcher()->setTouchEnabled(true);
}

TEST_F(DesktopActionsTest, TapsANodeOfTheGameOnlyWhereNothingLiesOverIt)
{
    EXPECT_TRUE(DesktopActions::tap(button_));
    EXPECT_EQ(presses_, 1);
    cover(layer_);
    // The second tap is refused and the count stays at 1, the press made before the cover was
    // added.
    EXPECT_FALSE(DesktopActions::tap(button_));
    EXPECT_EQ(presses_, 1);
}

TEST_F(DesktopActionsTest, TapsWhatTheHostShowsAboveTheGame)
{
    engine::Node* host = engine::Node::create();
    engine::Director::getInstance()->setNotificationNode(host);
    engine::Node* close = cover(host);
    int taps = 0;
    // As the host's closes listen: the touch stops there.
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch. With swallowing on, a claimed touch goes no further, which
    // is why presses_ stays 0 although the box lies over the button's centre.
    listener->onTouchBegan = [close](engine::Touch* touch, engine::Event*) {
        return close->containsWorldPoint(touch->getLocation());
    };
    listener->onTouchEnded = [&taps](engine::Touch*, engine::Event*) { ++taps; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, close);
    harness_.stepFrames(1);

    EXPECT_TRUE(DesktopActions::tap(close));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(presses_, 0);
    // Hidden, it is not there to tap.
    close->setVisible(false);
    EXPECT_FALSE(DesktopActions::tap(close));
    EXPECT_EQ(taps, 1);
}

} // namespace
