// The scene stack: queued changes, push / replace / pop, the clean-up flag, the end of the
// application and the fade's timing.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/CallFunc.h"
#include "engine/DelayTime.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/RenderView.h"
#include "engine/Renderer.h"
#include "engine/RepeatForever.h"
#include "engine/Scene.h"
#include "engine/Sequence.h"
#include "engine/TransitionFade.h"
#include "engine/testing/Harness.h"

namespace {

using engine::Director;
using engine::RefPtr;
using engine::Scene;
using engine::TransitionFade;
using engine::testing::Harness;

// Drives the Director frame by frame and checks who runs, who is on the stack and who has been
// stopped. ProbeScene leaves two traces: enter and exit entries in this shared list, and a count
// of timer ticks that shows whether a scene is live, paused or cleaned up. A change is requested
// first and takes effect when the harness steps a frame, so expectations placed before and after a
// step mean different things. Fade tests count frames at 60 per second, so 0.5 s is 30 frames. The
// list is global and has to be cleared between tests, and between rounds that compare it.
std::vector<std::string> gLifecycle;

// A scene that logs its enter / exit callbacks and counts the ticks of a named timer.
class ProbeScene : public Scene {
public:
    static ProbeScene* create(const std::string& name) {
        auto* scene = new ProbeScene();
        scene->init();
        scene->setName(name);
        // The timer belongs to the scene it captures, so a plain pointer will do; a counted
        // reference here would make the scene keep itself alive.
        scene->schedule([scene](float) { ++scene->ticks; }, "tick");
        // The caller gets no ownership, so tests that look at a scene after it has left the stack
        // hold it in a RefPtr.
        scene->autorelease();
        return scene;
    }
    void onEnter() override {
        Scene::onEnter();
        gLifecycle.push_back(getName() + ":enter");
    }
    void onExit() override {
        gLifecycle.push_back(getName() + ":exit");
        Scene::onExit();
    }
    int ticks = 0;
};

// Lists the stack from root to top, so the last name is the scene on top.
std::vector<std::string> stackNames() {
    std::vector<std::string> names;
    for (const auto& scene : Director::getInstance()->getSceneStack()) {
        names.push_back(scene->getName());
    }
    return names;
}

class DirectorTest : public ::testing::Test {
protected:
    // The list outlives each fixture, so entries of an earlier test would otherwise spoil the
    // comparisons.
    void SetUp() override { gLifecycle.clear(); }
    Harness harness;
    Director* director = Director::getInstance();
};

TEST_F(DirectorTest, SceneChangesTakeOverAtTheStartOfTheNextFrame) {
    RefPtr<ProbeScene> title = ProbeScene::create("title");
    director->runWithScene(title.get());
    // The request alone starts nothing: the scene waits as the next one until a frame is stepped.
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(director->getNextScene(), title.get());
    harness.stepFrames(1);
    EXPECT_EQ(director->getRunningScene(), title.get());
    EXPECT_EQ(title->ticks, 1) << "the first frame also ticks the new scene";

    RefPtr<ProbeScene> select = ProbeScene::create("select");
    director->pushScene(select.get());
    EXPECT_EQ(director->getRunningScene(), title.get());
    harness.stepFrames(1);
    EXPECT_EQ(director->getRunningScene(), select.get());
    // The old scene exits before the new one enters, and neither callback comes before the frame
    // that makes the change.
    EXPECT_EQ(gLifecycle, (std::vector<std::string>{"title:enter", "title:exit", "select:enter"}));
}

TEST_F(DirectorTest, ChangeAskedDuringATickIsShownInThatFrame) {
    RefPtr<ProbeScene> first = ProbeScene::create("first");
    RefPtr<ProbeScene> second = ProbeScene::create("second");
    harness.runScene(first.get());
    // The action fires while the frame is ticking, after the point where a queued change is
    // normally taken over. The single step below must still be enough to show the new scene.
    first->runAction(engine::CallFunc::create([&] { director->replaceScene(second.get()); }));
    harness.stepFrames(1);
    EXPECT_EQ(director->getRunningScene(), second.get());
}

TEST_F(DirectorTest, PushReplacePopKeepTheStackAndReenterTheRevealedScene) {
    RefPtr<ProbeScene> title = ProbeScene::create("title");
    RefPtr<ProbeScene> select = ProbeScene::create("select");
    RefPtr<ProbeScene> play = ProbeScene::create("play");
    RefPtr<ProbeScene> next = ProbeScene::create("next");
    harness.runScene(title.get());
    director->pushScene(select.get());
    harness.stepFrames(1);
    director->pushScene(play.get());
    harness.stepFrames(1);
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"title", "select", "play"}));

    // Replacing touches the top entry only; the two scenes beneath stay as they were.
    director->replaceScene(next.get());
    harness.stepFrames(1);
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"title", "select", "next"}));

    gLifecycle.clear();
    director->popScene();
    harness.stepFrames(1);
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"title", "select"}));
    EXPECT_EQ(director->getRunningScene(), select.get());
    // Only the scene directly beneath is entered again; the root stays silent as it remains
    // covered.
    EXPECT_EQ(gLifecycle, (std::vector<std::string>{"next:exit", "select:enter"}));

    director->pushScene(play.get());
    harness.stepFrames(1);
    // Two scenes lie above the root here, and both go in one request.
    director->popToRootScene();
    harness.stepFrames(1);
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"title"}));
    EXPECT_EQ(director->getRunningScene(), title.get());
}

TEST_F(DirectorTest, CleanupFlagStopsTheReplacedSceneButNotTheCoveredOne) {
    RefPtr<ProbeScene> covered = ProbeScene::create("covered");
    RefPtr<ProbeScene> replaced = ProbeScene::create("replaced");
    harness.runScene(covered.get());
    director->pushScene(replaced.get());
    harness.stepFrames(1);
    EXPECT_FALSE(director->isSendCleanupToScene());
    EXPECT_TRUE(covered->isScheduled("tick")) << "a pushed-over scene is paused, not cleaned";

    director->replaceScene(ProbeScene::create("other"));
    // The flag is already set by the request, before the frame that carries out the change.
    EXPECT_TRUE(director->isSendCleanupToScene());
    harness.stepFrames(1);
    EXPECT_FALSE(replaced->isScheduled("tick"));

    // The timer is still scheduled, as checked above, so only a steady count shows that it is
    // paused.
    const int ticks = covered->ticks;
    harness.stepFrames(3);
    EXPECT_EQ(covered->ticks, ticks) << "covered scene's timers are paused";
}

TEST_F(DirectorTest, PoppingTheLastSceneEndsTheApplication) {
    RefPtr<ProbeScene> only = ProbeScene::create("only");
    harness.runScene(only.get());
    director->popScene();
    // The end is known as soon as the pop is asked for; the frame after it takes the scene down.
    EXPECT_TRUE(director->isEnded());
    harness.stepFrames(1);
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_FALSE(only->isRunning());
    EXPECT_FALSE(only->isScheduled("tick"));
}

// A repeating action on `scene` that counts its runs, one every frame or so.
void countActionRuns(Scene* scene, int& runs) {
    // The 0.01 s delay is shorter than a frame of 1/60 s, about 0.0167 s, hence roughly one run
    // per frame. The counter is captured by reference, so it must live as long as the action can
    // run.
    scene->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(0.01f), engine::CallFunc::create([&runs] { ++runs; }))));
}

// A popped scene that someone still holds (a cache, a callback) is done for: its timers and
// actions stay stopped, even when it is shown again.
TEST_F(DirectorTest, PoppedSceneNeverRunsItsTimersOrActionsAgain) {
    // Both ways in are tried because a fade puts a scene of its own on the stack first and hands
    // over to play later.
    for (bool throughFade : {false, true}) {
        SCOPED_TRACE(throughFade ? "pushed through a fade" : "pushed");
        RefPtr<ProbeScene> title = ProbeScene::create("title");
        RefPtr<ProbeScene> play = ProbeScene::create("play");
        harness.runScene(title.get());
        int actionRuns = 0;
        countActionRuns(play.get(), actionRuns);
        if (throughFade) {
            director->pushScene(TransitionFade::create(0.5f, play.get()));
            // Steps past the 0.5 s fade, so that play itself is running and has had frames of its
            // own.
            harness.stepSeconds(0.6);
        } else {
            director->pushScene(play.get());
            harness.stepFrames(3);
        }
        ASSERT_EQ(director->getRunningScene(), play.get());
        // Without some ticks and action runs before the pop, the unchanged counts at the end would
        // prove nothing.
        ASSERT_GT(play->ticks, 0);
        ASSERT_GT(actionRuns, 0);

        director->popScene();
        harness.stepFrames(1);
        EXPECT_EQ(director->getRunningScene(), title.get());
        // Taken after the frame that removes play, so the last legitimate tick is already counted.
        const int ticks = play->ticks;
        const int runs = actionRuns;
        EXPECT_FALSE(play->isScheduled("tick"));
        EXPECT_EQ(play->getNumberOfRunningActions(), 0u);

        // Shown again, the scene starts from nothing of what it had.
        director->pushScene(play.get());
        harness.stepFrames(10);
        ASSERT_EQ(director->getRunningScene(), play.get());
        // Ten frames on screen add nothing: the pop took the timer away for good instead of
        // pausing it.
        EXPECT_EQ(play->ticks, ticks);
        EXPECT_EQ(actionRuns, runs);

        // Empties the stack so that the next round starts from a root of its own; the blank scene
        // then takes over from play.
        director->sceneStackForCustomOperations().clear();
        harness.runScene(Scene::create());
    }
}

// Root, one scene between, top: the one between is not running when the root is asked for,
// so it is stopped on its own; the top is stopped as it is left.
TEST_F(DirectorTest, PopToRootFromThreeScenesStopsBothScenesAboveTheRoot) {
    RefPtr<ProbeScene> title = ProbeScene::create("title");
    RefPtr<ProbeScene> select = ProbeScene::create("select");
    RefPtr<ProbeScene> play = ProbeScene::create("play");
    int titleRuns = 0;
    int selectRuns = 0;
    int playRuns = 0;
    harness.runScene(title.get());
    countActionRuns(title.get(), titleRuns);
    countActionRuns(select.get(), selectRuns);
    countActionRuns(play.get(), playRuns);
    director->pushScene(select.get());
    // Select gets a few frames on top before it is covered, so it has live timers and actions to
    // lose.
    harness.stepFrames(3);
    director->pushScene(play.get());
    harness.stepFrames(3);
    ASSERT_EQ(stackNames(), (std::vector<std::string>{"title", "select", "play"}));
    ASSERT_GT(selectRuns, 0);

    director->popToRootScene();
    harness.stepFrames(1);
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"title"}));
    EXPECT_EQ(director->getRunningScene(), title.get());
    // Select was paused under play and play was running, yet both must end in the same state.
    for (ProbeScene* left : {select.get(), play.get()}) {
        SCOPED_TRACE(left->getName());
        EXPECT_FALSE(left->isRunning());
        EXPECT_FALSE(left->isScheduled("tick"));
        EXPECT_EQ(left->getNumberOfRunningActions(), 0u);
    }
    // The root was only covered, so it keeps its timer when it comes back.
    EXPECT_TRUE(title->isScheduled("tick"));

    // Shown again, neither brings back what it had.
    const int selectTicks = select->ticks;
    const int selectRunsBefore = selectRuns;
    director->pushScene(select.get());
    harness.stepFrames(10);
    EXPECT_EQ(select->ticks, selectTicks);
    EXPECT_EQ(selectRuns, selectRunsBefore);
    const int playTicks = play->ticks;
    const int playRunsBefore = playRuns;
    // Pushed over select, so each of the two is tried on top in turn.
    director->pushScene(play.get());
    harness.stepFrames(10);
    EXPECT_EQ(play->ticks, playTicks);
    EXPECT_EQ(playRuns, playRunsBefore);
}

// The colour at the middle of the frame.
SDL_Color centrePixel() {
    SDL_Surface* pixels = Director::getInstance()->getRenderView()->capturePixels();
    SDL_Color colour{0, 0, 0, 0};
    // A failed capture reads as zero in every channel, which the brightness checks of the fade
    // test reject.
    if (!pixels) {
        return colour;
    }
    // Rows are stepped by pitch, which is in bytes and may be more than width times four.
    const auto* row = static_cast<const Uint8*>(pixels->pixels) + (pixels->h / 2) * pixels->pitch;
    // Relies on four bytes per pixel: in a picture 100 pixels wide the middle one starts at byte
    // 50 * 4 = 200 of its row.
    const Uint32 value = *reinterpret_cast<const Uint32*>(row + (pixels->w / 2) * 4);
    // The surface's own format sorts out the channels, so their order in memory does not matter
    // here.
    SDL_GetRGBA(value, pixels->format, &colour.r, &colour.g, &colour.b, &colour.a);
    // The captured surface belongs to the caller and has to be freed on this path.
    SDL_FreeSurface(pixels);
    return colour;
}

// A scene filled with one colour, drawn through the renderer.
class ColourScene : public Scene {
public:
    static ColourScene* create(const std::string& name, engine::Color4B colour) {
        auto* scene = new ColourScene();
        scene->init();
        scene->setName(name);
        scene->colour_ = colour;
        scene->autorelease();
        return scene;
    }
    // The last argument is left unused, so the scene is filled with its full colour. Any darkening
    // seen in the middle pixel therefore comes from the fade.
    void draw(engine::Renderer& renderer, const engine::Transform& toWorld, uint8_t) override {
        renderer.fillRect(toWorld.apply(engine::Rect{0, 0, getContentSize().width,
                                                     getContentSize().height}),
                          colour_);
    }

private:
    engine::Color4B colour_;
};

TEST_F(DirectorTest, FadeHandsOverToItsTargetExactlyAfterItsDuration) {
    RefPtr<Scene> red = ColourScene::create("red", {255, 0, 0, 255});
    RefPtr<Scene> blue = ColourScene::create("blue", {0, 0, 255, 255});
    harness.runScene(red.get());
    RefPtr<TransitionFade> fade = TransitionFade::create(0.5f, blue.get());
    // The fade is pushed as a scene of its own and stays the running scene until it hands over.
    director->pushScene(fade.get());

    harness.stepFrames(1);
    EXPECT_EQ(director->getRunningScene(), fade.get());
    EXPECT_TRUE(blue->isRunning()) << "the target enters when the fade starts";
    SDL_Color early = centrePixel();
    EXPECT_GT(early.r, 200) << "the outgoing scene shows at first";
    EXPECT_EQ(early.b, 0);

    harness.stepFrames(14); // 15 frames = 0.25 s: fully black, about to swap
    SDL_Color middle = centrePixel();
    // The sum leaves a little room for rounding instead of demanding pure black.
    EXPECT_LE(middle.r + middle.g + middle.b, 10);

    // 1 + 14 + 14 = 29 frames, one short of the 30 that make up 0.5 s, so the fade must still be
    // running.
    harness.stepFrames(14); // 29 frames
    EXPECT_EQ(director->getRunningScene(), fade.get());
    SDL_Color late = centrePixel();
    EXPECT_EQ(late.r, 0);
    EXPECT_GT(late.b, 200) << "the target fades in over the second half";

    harness.stepFrames(1); // 30 frames = 0.5 s
    EXPECT_EQ(director->getRunningScene(), blue.get());
    // The target has taken the fade's own place on the stack, so no trace of the fade is left
    // there.
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"red", "blue"}));
    EXPECT_FALSE(red->isRunning());
    // Full blue with nothing left over it, where the frame before was only asked for more than
    // 200.
    EXPECT_EQ(centrePixel().b, 255);
}

TEST_F(DirectorTest, ReplacingThroughAFadeCleansTheOutgoingSceneAtTheEnd) {
    RefPtr<ProbeScene> splash = ProbeScene::create("splash");
    RefPtr<ProbeScene> title = ProbeScene::create("title");
    harness.runScene(splash.get());
    director->replaceScene(TransitionFade::create(0.5f, title.get()));
    harness.stepFrames(29);
    // Although replaced, the outgoing scene keeps its timers up to frame 29, as the fade still
    // needs it; clean-up comes with the hand-over on frame 30.
    EXPECT_TRUE(splash->isScheduled("tick"));
    harness.stepFrames(1);
    EXPECT_EQ(director->getRunningScene(), title.get());
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"title"}));
    EXPECT_FALSE(splash->isScheduled("tick"));
    // The target enters once, at the start of the fade. The hand-over must not enter it a second
    // time.
    EXPECT_EQ(gLifecycle,
              (std::vector<std::string>{"splash:enter", "title:enter", "splash:exit"}));
}

// A second change asked for while a fade runs (a timer, an answer from the network) wins: the
// first fade stays only as the picture the second one fades out of.
TEST_F(DirectorTest, FadeStartedDuringAFadeWins) {
    for (bool push : {false, true}) {
        SCOPED_TRACE(push ? "push" : "replace");
        RefPtr<ProbeScene> splash = ProbeScene::create("splash");
        RefPtr<ProbeScene> first = ProbeScene::create("first");
        RefPtr<ProbeScene> second = ProbeScene::create("second");
        harness.runScene(splash.get());
        director->replaceScene(TransitionFade::create(0.5f, first.get()));
        // Frame 20 of 30 lies in the second half, when the first target is already fading in.
        harness.stepFrames(20);
        TransitionFade* fade = TransitionFade::create(0.5f, second.get());
        push ? director->pushScene(fade) : director->replaceScene(fade);
        // Twice the 30 frames the second fade needs, so a late hand-over by the first would show
        // up as well.
        harness.stepFrames(60);

        EXPECT_EQ(director->getRunningScene(), second.get());
        EXPECT_EQ(director->getSceneStack().back(), second.get());
        // The exact stack is compared for a replace only; for a push the check of the top entry
        // above has to do.
        if (!push) {
            EXPECT_EQ(stackNames(), (std::vector<std::string>{"second"}));
        }
        EXPECT_FALSE(first->isRunning());
        EXPECT_FALSE(splash->isRunning());
        // Two fades overlapped here, and touches must still be back on once the second has ended.
        EXPECT_TRUE(director->getEventDispatcher()->isTouchEnabled());
        director->sceneStackForCustomOperations().clear();
        harness.runScene(Scene::create());
        gLifecycle.clear();
    }
}

// A timer of the fade's target that fires on the very frame the fade ends (a 0.5 s delay
// behind a 0.5 s fade) and changes scene again: the target, already entered, is what that
// change leaves, so it is exited (and with replace cleaned up) like any outgoing scene.
TEST_F(DirectorTest, ChangeAskedAsAFadeEndsLeavesItsTarget) {
    enum class Change { Replace, Push, ReplaceThroughFade };
    // One row per kind of change: what the timer asks for, then the stack, the target's clean-up
    // and the callbacks expected at the end.
    struct Case {
        const char* name;
        Change change;
        std::vector<std::string> stack;
        bool targetCleanedUp;
        std::vector<std::string> lifecycle;
    };
    // The first fade ends before the change applies, so splash exits first, and the target then
    // leaves before next enters.
    const std::vector<std::string> plain{"target:enter", "splash:exit", "target:exit",
                                         "next:enter"};
    // A fade enters its target first and leaves the outgoing scene when it ends.
    const std::vector<std::string> faded{"target:enter", "splash:exit", "next:enter",
                                         "target:exit"};
    const Case cases[] = {
        {"replace", Change::Replace, {"next"}, true, plain},
        {"push", Change::Push, {"target", "next"}, false, plain},
        {"replace through a fade", Change::ReplaceThroughFade, {"next"}, true, faded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<ProbeScene> splash = ProbeScene::create("splash");
        RefPtr<ProbeScene> target = ProbeScene::create("target");
        RefPtr<ProbeScene> next = ProbeScene::create("next");
        harness.runScene(splash.get());
        // Drops the enter entry that running splash has just logged, so the expected lists begin
        // with the target.
        gLifecycle.clear();
        // The delay runs from the moment the target enters, at the start of the fade, so both 0.5
        // s spans end on frame 30.
        target->scheduleOnce(
            [&](float) {
                switch (c.change) {
                case Change::Replace: director->replaceScene(next.get()); break;
                case Change::Push: director->pushScene(next.get()); break;
                case Change::ReplaceThroughFade:
                    director->replaceScene(TransitionFade::create(0.5f, next.get()));
                    break;
                }
            },
            "go", 0.5f);
        director->replaceScene(TransitionFade::create(0.5f, target.get()));
        harness.stepFrames(30);
        // A direct change is complete on that same frame. Through a fade, next is not yet the
        // running scene, because the second fade has only begun.
        EXPECT_EQ(director->getRunningScene() == next.get(), c.change != Change::ReplaceThroughFade);
        // Another 30 frames take the second fade to its end; the direct cases simply keep running.
        harness.stepFrames(30);

        EXPECT_EQ(director->getRunningScene(), next.get());
        EXPECT_EQ(stackNames(), c.stack);
        EXPECT_FALSE(target->isRunning());
        // A push only covers the target and leaves its timer scheduled, while both kinds of
        // replace clean it up.
        EXPECT_EQ(target->isScheduled("tick"), !c.targetCleanedUp);
        EXPECT_EQ(gLifecycle, c.lifecycle);
        director->sceneStackForCustomOperations().clear();
        harness.runScene(Scene::create());
    }
}

TEST_F(DirectorTest, TouchesAreOffDuringAFade) {
    harness.runScene(Scene::create());
    director->pushScene(TransitionFade::create(0.5f, Scene::create()));
    harness.stepFrames(1);
    EXPECT_FALSE(director->getEventDispatcher()->isTouchEnabled());
    // With the frame already stepped this makes 31 frames, just past the end of the fade.
    harness.stepSeconds(0.5);
    EXPECT_TRUE(director->getEventDispatcher()->isTouchEnabled());
}

// What the game's pop with a transition does with the stack: the fade takes the revealed
// scene's place, and the revealed scene is entered again.
TEST_F(DirectorTest, CustomPopThroughTheStackReentersTheRevealedScene) {
    RefPtr<ProbeScene> title = ProbeScene::create("title");
    RefPtr<ProbeScene> play = ProbeScene::create("play");
    harness.runScene(title.get());
    director->pushScene(play.get());
    harness.stepFrames(1);
    gLifecycle.clear();

    auto& stack = director->sceneStackForCustomOperations();
    // The stack is edited directly, so nothing is queued yet and play remains the running scene
    // until setNextScene takes effect.
    stack.pop_back();
    // Holds the revealed scene while its entry on the stack is overwritten below.
    RefPtr<Scene> revealed = stack.back();
    TransitionFade* fade = TransitionFade::create(0.5f, revealed.get());
    stack.back() = fade;
    // The flag asks for the outgoing scene to be cleaned up, as a normal pop would do; the last
    // check of play's timer depends on it.
    director->setNextScene(fade, true);
    harness.stepSeconds(0.5);

    EXPECT_EQ(director->getRunningScene(), title.get());
    EXPECT_EQ(stackNames(), (std::vector<std::string>{"title"}));
    // The title was paused under play and enters again when the fade starts; play exits only when
    // the fade is over.
    EXPECT_EQ(gLifecycle, (std::vector<std::string>{"title:enter", "play:exit"}));
    EXPECT_FALSE(play->isScheduled("tick"));
}

TEST_F(DirectorTest, ForegroundAfterBackgroundRestartsTheFrameLoop) {
    RefPtr<ProbeScene> scene = ProbeScene::create("scene");
    harness.runScene(scene.get());
    director->stopAnimation();
    harness.stepFrames(5);
    // The single tick dates from runScene, which steps a frame itself; the five frames while
    // stopped add none.
    EXPECT_EQ(scene->ticks, 1);
    director->startAnimation();
    harness.stepFrames(5);
    // 1 + 5 = 6: every frame after the restart counts once, and the stopped ones are not made up
    // for.
    EXPECT_EQ(scene->ticks, 6);
}

} // namespace
