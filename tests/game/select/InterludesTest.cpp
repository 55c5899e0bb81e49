/*
 * Drives the three full-screen interludes, prologue, cut and ending, on a headless game and checks
 * what each does over time. Each test builds a scene, adds an interlude at its centre, sets the
 * callback where one is wanted, and then steps the harness clock to look at opacity, position,
 * parent and callback count. The cut and the ending are set going by start(), whereas the prologue
 * scrolls without one. The fixture's two counters stand for whatever lies beneath an interlude, so
 * a count of zero means that the touches were blocked.
 */
#include <functional>
#include <string>

#include "Layer/CutLayer.h"
#include "Layer/EndLayer.h"
#include "Layer/PrologueLayer.h"
#include "Scene/Title.h"
#include "SelectTestSupport.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/RefPtr.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace {

using selecttest::SelectGame;
using selecttest::SelectTest;

// Half of 640 by 1136, the size the prologue is expected to have.
constexpr engine::Vec2 kCentre{320, 568};

// What the gameplay scene has under an interlude: a button, and the chat's own touch
// listener on a layer behind everything.
class InterludesTest : public SelectTest {
protected:
    // Adds the chat first and the button second, so the button lies in front of it, and an
    // interlude added later lies in front of both. The counters belong to the fixture and not to
    // the scene, so they carry over when a second scene is built in the same test.
    engine::Scene* showSceneBelow()
    {
        engine::Scene* scene = engine::Scene::create();
        engine::Layer* chat = engine::Layer::create();
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++chatTouches_;
            return true;
        };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, chat);
        scene->addChild(chat);
        engine::Button* button = engine::Button::create("image/stage/file_1.png");
        button->setPosition(kCentre);
        button->addTouchEventListener([this](engine::Ref*, engine::Button::TouchEventType type) {
            // Only the release is counted, so that one complete tap adds one and not one for each
            // phase of the touch.
            if (type == engine::Button::TouchEventType::ENDED) {
                ++buttonReleases_;
            }
        });
        scene->addChild(button);
        game().harness.runScene(scene);
        return scene;
    }
    // Adds an interlude at the scene's centre, as the gameplay scene does.
    template <typename T>
    T* present(engine::Scene* scene, T* layer)
    {
        layer->setPosition(kCentre);
        scene->addChild(layer);
        // Handed back with its own type, so that the caller can set callback and call start()
        // without a cast.
        return layer;
    }
    // Both counters only rise between resets, so a sum of zero means that neither the chat nor the
    // button was reached.
    int reachedBelow() const { return chatTouches_ + buttonReleases_; }

    int chatTouches_ = 0;
    int buttonReleases_ = 0;
};

// Runs the same touches over each interlude in the table. A layer with a goneAfter time must block
// until it goes and then let touches through; the others must block for as long as the test
// watches.
TEST_F(InterludesTest, EachBlocksEveryTouchBelowItWhileItExists)
{
    struct Case {
        const char* what;
        // Builds the layer in the given scene and starts it if it needs starting, so the loop can
        // treat the three types alike as plain nodes.
        std::function<engine::Node*(engine::Scene*, int& callbacks)> open;
        double goneAfter; // seconds after opening; 0 for a layer that stays
    };
    const Case cases[] = {
        {"prologue",
         [this](engine::Scene* scene, int& callbacks) {
             PrologueLayer* layer = present(scene, PrologueLayer::create());
             layer->callback = [&callbacks] { ++callbacks; };
             return layer;
         },
         0},
        {"cut",
         [this](engine::Scene* scene, int& callbacks) {
             CutLayer* layer = present(scene, CutLayer::create());
             layer->callback = [&callbacks] { ++callbacks; };
             layer->start();
             return layer;
         },
         4.1},
        {"ending",
         [this](engine::Scene* scene, int& callbacks) {
             EndLayer* layer = present(scene, EndLayer::create());
             layer->callback = [&callbacks] { ++callbacks; };
             layer->start();
             return layer;
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a game of its own, so no scene, clock or stored progress from the case
        // before reaches it.
        restart();
        chatTouches_ = buttonReleases_ = 0;
        engine::Scene* scene = showSceneBelow();
        // The button and the chat below take touches before the interlude comes.
        game().harness.tap(kCentre);
        // Shows that a tap at the centre does reach the button. Without this the zeros expected
        // below could come from a tap that never lands.
        ASSERT_EQ(buttonReleases_, 1);
        buttonReleases_ = 0;
        chatTouches_ = 0;

        int callbacks = 0;
        // Held, so that a layer that has gone can still be asked where it is.
        engine::RefPtr<engine::Node> layer(c.open(scene, callbacks));
        engine::testing::Harness& harness = game().harness;
        harness.stepSeconds(0.5);
        harness.tap(kCentre);
        harness.drag(kCentre, kCentre + engine::Vec2{0, 300}, 0.2);
        // Near a corner, so the block has to reach the edges of the screen and not just the
        // middle.
        harness.tap(engine::Vec2{10, 10});
        EXPECT_EQ(reachedBelow(), 0);
        harness.stepSeconds(3.0);
        harness.tap(kCentre);
        EXPECT_EQ(reachedBelow(), 0);
        if (c.goneAfter > 0) {
            // The waits of 0.5 s and 3.0 s above make 3.5 s, so for the cut's 4.1 s another 0.6 s
            // is left to step.
            harness.stepSeconds(c.goneAfter - 3.5);
            EXPECT_EQ(layer->getParent(), nullptr) << "still there";
            harness.tap(kCentre);
            EXPECT_EQ(buttonReleases_, 1) << "the touch did not come through once it had gone";
        } else {
            // Long enough for the prologue's 30 s scroll to end and its callback to run. The
            // ending has by then had a tap after its fade, too. Neither event may lift the block
            // while the layer is still in the scene.
            harness.stepSeconds(30);
            harness.tap(kCentre);
            EXPECT_EQ(reachedBelow(), 0);
            EXPECT_EQ(layer->getParent(), scene);
        }
    }
}

// Follows the top edge of the text through the whole scroll. Label positions are centres here, so
// the edge is the position plus half the height th.
TEST_F(InterludesTest, ThePrologueScrollsItsTextAcrossTheScreenOnceThenCallsBackOnce)
{
    engine::Scene* scene = showSceneBelow();
    PrologueLayer* prologue = present(scene, PrologueLayer::create());
    int callbacks = 0;
    prologue->callback = [&callbacks] { ++callbacks; };
    engine::testing::Harness& harness = game().harness;

    EXPECT_EQ(prologue->getContentSize(), (engine::Size{640, 1136}));
    EXPECT_TRUE(SelectGame::shows(prologue->getChildByName("background"), "image/stage/prologue.png"));
    engine::Label* story = prologue->getStoryLabel();
    ASSERT_NE(story, nullptr);
    const std::string text = engine::FileUtils::getInstance().getStringFromFile("Prologue.txt");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(story->getString(), text);
    EXPECT_EQ(story->getLineCount(), 28);
    EXPECT_FLOAT_EQ(story->getSystemFontSize(), 27);
    EXPECT_EQ(story->getTextColor(), (engine::Color4B{255, 255, 255, 255}));
    EXPECT_FLOAT_EQ(story->getWidth(), 640);
    EXPECT_EQ(story->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
    // Measured from the label and not written as a number, since the distance to scroll depends on
    // how tall the laid-out text is.
    const float th = story->getContentSize().height;
    EXPECT_GT(th, 800);

    // From wholly below the bottom edge, linearly, to wholly above the top in 30 s; taps on
    // the way change nothing.
    auto top = [&] { return story->getPositionY() + th / 2; };
    EXPECT_FLOAT_EQ(top(), 0);
    EXPECT_FLOAT_EQ(story->getPositionX(), 320);
    harness.stepSeconds(7.5);
    harness.tap(kCentre);
    harness.stepSeconds(7.5);
    // After 15 s of waiting, half of the 30 s, the edge should have covered half of 1136 + th. For
    // a height of 1000 that is 1068. The tolerance of 2 leaves room for the tap's own time.
    EXPECT_NEAR(top(), (1136 + th) / 2, 2);
    harness.tap(kCentre);
    harness.stepSeconds(15.1);
    EXPECT_NEAR(top(), 1136 + th, 0.01);
    // The waits add up to 30.1 s here, 30.4 s at the next check and 30.6 s at the one after. The
    // callback therefore has to come after a short pause, not at the moment the text leaves the
    // screen.
    EXPECT_EQ(callbacks, 0);
    harness.stepSeconds(0.3);
    EXPECT_EQ(callbacks, 0);
    harness.stepSeconds(0.2);
    EXPECT_EQ(callbacks, 1);
    // As long again as the scroll itself: a scroll that repeated would call back a second time.
    // The layer also stays in the scene, so taking it away is left to its user.
    harness.stepSeconds(30);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(prologue->getParent(), scene);
}

// Samples the opacity along the timeline: about one second in, two seconds at full, one second
// out.
TEST_F(InterludesTest, TheCutFadesItsPictureInAndOutThenCallsBackOnceAndGoes)
{
    engine::Scene* scene = showSceneBelow();
    CutLayer* cut = present(scene, CutLayer::create());
    int callbacks = 0;
    cut->callback = [&callbacks] { ++callbacks; };
    ASSERT_NE(cut->picture, nullptr);
    EXPECT_TRUE(SelectGame::shows(cut->picture, "image/stage/shinjitsu.png"));
    EXPECT_EQ(SelectGame::centreOf(cut->picture), kCentre);
    engine::testing::Harness& harness = game().harness;

    // Nothing moves before start().
    harness.stepSeconds(1);
    EXPECT_EQ(cut->picture->getOpacity(), 0);
    cut->start();
    harness.stepSeconds(0.5);
    // Halfway through the fade in, half of 255 is about 128; the tolerance covers the frame the
    // sample falls on.
    EXPECT_NEAR(cut->picture->getOpacity(), 128, 8);
    harness.stepSeconds(0.55);
    EXPECT_EQ(cut->picture->getOpacity(), 255);
    // Brings the waits since start() to 2.95 s, just before the fade out begins. The next wait, to
    // 3.5 s, lands in the middle of that fade.
    harness.stepSeconds(1.9);
    EXPECT_EQ(cut->picture->getOpacity(), 255);
    harness.stepSeconds(0.55);
    EXPECT_NEAR(cut->picture->getOpacity(), 128, 16);
    EXPECT_EQ(callbacks, 0);
    // The cut takes itself out of the scene when it ends. This reference keeps it alive, so that
    // getParent() below can still be asked.
    engine::RefPtr<CutLayer> held(cut);
    harness.stepSeconds(0.55);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(cut->getParent(), nullptr);
    harness.stepSeconds(5);
    EXPECT_EQ(callbacks, 1);
}

// Here the callback removes the layer that is calling it, while the cut also removes itself at its
// end. Both have to work together, with a single callback.
TEST_F(InterludesTest, ACutWhoseCallbackTakesItAwayEndsCleanly)
{
    engine::Scene* scene = showSceneBelow();
    CutLayer* cut = present(scene, CutLayer::create());
    int callbacks = 0;
    cut->callback = [cut, &callbacks] {
        ++callbacks;
        cut->removeFromParent();
    };
    cut->start();
    game().harness.stepSeconds(4.2);
    EXPECT_EQ(callbacks, 1);
    // The chat and the button are left, and the cut is gone.
    EXPECT_EQ(scene->getChildrenCount(), 2u);
}

// Taps during the fade must be ignored, the first touch after it must call back, and later ones
// must do nothing.
TEST_F(InterludesTest, TheEndingTakesTheFirstTouchAfterItsFadeInOnce)
{
    engine::Scene* scene = showSceneBelow();
    EndLayer* ending = present(scene, EndLayer::create());
    int callbacks = 0;
    ending->callback = [&callbacks] { ++callbacks; };
    ASSERT_NE(ending->picture, nullptr);
    EXPECT_TRUE(SelectGame::shows(ending->picture, "image/illust/ill_060.png"));
    EXPECT_EQ(ending->picture->getOpacity(), 0);
    ending->start();
    engine::testing::Harness& harness = game().harness;

    harness.stepSeconds(1);
    harness.tap(kCentre);
    // The waits make 1.9 s here, with the layer not yet closable, and 2.05 s after the next step,
    // when it must be. The fade in thus takes about two seconds.
    harness.stepSeconds(0.9);
    harness.tap(kCentre);
    EXPECT_FALSE(ending->closable);
    EXPECT_EQ(callbacks, 0);
    harness.stepSeconds(0.15);
    EXPECT_TRUE(ending->closable);
    EXPECT_EQ(ending->picture->getOpacity(), 255);
    // The touch counts as it begins, held or not.
    harness.press(kCentre);
    // One frame with the finger still down, so the callback is seen to come from the press and not
    // from the release.
    harness.stepFrames(1);
    EXPECT_EQ(callbacks, 1);
    harness.release(kCentre);
    harness.tap(kCentre);
    EXPECT_EQ(callbacks, 1);
}

// No callback is set here, so the ending itself has to leave the scene. The stack is title, below,
// play, and one scene must come off it.
TEST_F(InterludesTest, TheEndingLeavesTheGameplaySceneForTheOneBelow)
{
    engine::testing::Harness& harness = game().harness;
    harness.runScene(Title::createScene());
    engine::Scene* below = engine::Scene::create();
    engine::Director::getInstance()->pushScene(below);
    engine::Scene* play = engine::Scene::create();
    EndLayer* ending = present(play, EndLayer::create());
    ending->start();
    engine::Director::getInstance()->pushScene(play);
    harness.stepSeconds(2.1);
    ASSERT_EQ(harness.runningScene(), play);
    harness.tap(kCentre);
    // The second tap must not take off another scene: two pops would leave the title alone, a
    // stack of one and not two.
    harness.tap(kCentre);
    harness.stepSeconds(0.6);
    ASSERT_EQ(harness.sceneStack().size(), 2u);
    EXPECT_EQ(harness.runningScene(), below);
}

} // namespace
