// An idle game sleeps: the wait the director gives the loop, the time the loop slept counted
// for the timers only, and the windowed loop itself sleeping until its timer, a post from
// another thread or the input that wakes it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "engine/Actions.h"
#include "engine/Application.h"
#include "engine/ApplicationDelegate.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/MainThreadQueue.h"
#include "engine/Node.h"
#include "engine/RenderView.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/testing/Harness.h"

namespace {

using engine::Director;
using engine::Node;
using engine::RefPtr;
using engine::Scene;
using engine::Vec2;
using engine::testing::Harness;
using Clock = std::chrono::steady_clock;

constexpr double kStep = Harness::kFrameSeconds;

// A node that keeps the dt of its latest update, so a test can see whether slept time reached it.
// create() hands the node to the autorelease pool, so whoever wants to keep it has to hold a
// reference, as the fixture's RefPtr does.
class UpdateCounter : public Node {
public:
    static UpdateCounter* create() {
        auto* node = new UpdateCounter();
        node->init();
        node->autorelease();
        return node;
    }
    void update(float dt) override { lastDt = dt; }
    float lastDt = 0;
};

class IdleWaitTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        node = UpdateCounter::create();
        scene->addChild(node.get());
        harness.runScene(scene.get());
        settle();
    }
    // Frames until nothing is left to do (a drawn frame is followed by one more).
    void settle() { harness.stepFrames(2); }
    // Empty means that nothing but input can bring work, 0 that a frame should run now, and a
    // positive number is the seconds until the earliest timer.
    static std::optional<double> due() { return Director::getInstance()->nextFrameDue(); }

    Harness harness;
    RefPtr<Scene> scene;
    RefPtr<UpdateCounter> node;
};

TEST_F(IdleWaitTest, NothingScheduledWaitsForInputAloneAndEachKindOfWorkIsDueNow) {
    // Per-frame work follows the frames and asks for none.
    node->scheduleUpdate();
    node->schedule([](float) {}, "every frame");
    EXPECT_EQ(due(), 0.0) << "a timer's first call is due";
    settle();
    EXPECT_EQ(due(), std::nullopt);

    // finish takes back what start leaves behind, such as a running action or a held touch, so
    // that the game is idle again before the next entry starts.
    struct Work {
        const char* what;
        std::function<void()> start;
        std::function<void()> finish;
    };
    const Work kinds[] = {
        {"redraw", [&] { node->setPosition(Vec2{3, 4}); }, [] {}},
        {"action that only waits",
         [&] { node->runAction(engine::DelayTime::create(1.0f)); }, [&] { node->stopAllActions(); }},
        {"touch in progress",
         [&] {
             harness.press(Vec2{5, 5});
             settle(); // the press itself asked for a redraw
         },
         [&] { harness.release(Vec2{5, 5}); }},
        {"task posted to the main thread", [] { engine::MainThreadQueue::shared().post([] {}); }, [] {}},
        {"scene change", [] { Director::getInstance()->pushScene(Scene::create()); },
         [] { Director::getInstance()->popScene(); }},
        {"texture sweep", [] { Director::getInstance()->removeUnusedTexturesAtFrameEnd(); }, [] {}},
        {"timer due at the next tick", [&] { node->scheduleOnce([](float) {}, "now", 0.0f); }, [] {}},
    };
    // Claims the press of the touch entry, so that a listener holds the touch until the release.
    auto* claim = engine::EventListenerTouchOneByOne::create();
    claim->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(claim, node.get());
    for (const Work& work : kinds) {
        work.start();
        EXPECT_EQ(due(), 0.0) << work.what;
        work.finish();
        // Three frames leave room for the work itself, a redraw and the extra frame that follows a
        // drawn one.
        harness.stepFrames(3);
        EXPECT_EQ(due(), std::nullopt) << "after " << work.what;
    }
}

TEST_F(IdleWaitTest, AFrameThatDrewIsFollowedByOneMore) {
    // The first step draws the new opacity and so asks for one more; the second draws nothing and
    // asks for nothing.
    node->setOpacity(20);
    harness.stepFrames(1);
    EXPECT_EQ(due(), 0.0);
    harness.stepFrames(1);
    EXPECT_EQ(due(), std::nullopt);
}

TEST_F(IdleWaitTest, WithOnlyTimersTheWaitIsUntilTheEarliestUnlessTheirTargetIsPaused) {
    node->scheduleOnce([](float) {}, "late", 2.0f);
    ASSERT_TRUE(due());
    EXPECT_NEAR(*due(), 2.0, 1e-3);
    harness.stepSeconds(0.5);
    EXPECT_NEAR(*due(), 1.5, 1e-3);

    RefPtr<Node> other(Node::create());
    scene->addChild(other.get());
    other->schedule([](float) {}, 0.25f, "often");
    settle();
    // Both frames of settle() count towards the new timer, leaving about 0.217 seconds of its
    // 0.25. The older timer has about 1.47 left, so the nearer one sets the wait.
    EXPECT_NEAR(*due(), 0.25 - 2 * kStep, 1e-3);

    // Timers of a paused target do not count, so with both paused there is no time left to wait
    // for.
    Director::getInstance()->getScheduler()->pauseTarget(node.get());
    Director::getInstance()->getScheduler()->pauseTarget(other.get());
    EXPECT_EQ(due(), std::nullopt);
}

TEST_F(IdleWaitTest, StoppedAnimationWaitsForInputWhateverIsPending) {
    node->setPosition(Vec2{9, 9});
    node->runAction(engine::MoveBy::create(1.0f, Vec2{10, 0}));
    Director::getInstance()->stopAnimation();
    EXPECT_EQ(due(), std::nullopt);
    Director::getInstance()->startAnimation();
    EXPECT_EQ(due(), 0.0);
}

// The loop's part, played by hand: sleep for what nextFrameDue says, less the step the frame
// that follows ticks.
TEST_F(IdleWaitTest, SleptTimeBringsTimersToTheirTimeNeitherEarlyNorLate) {
    struct Case {
        const char* what;
        double shortBy; // seconds the sleep falls short of the timer
        bool fires;
    };
    for (const Case& c : {Case{"slept until due", 0.0, true}, Case{"woke 10 ms early", 0.01, false}}) {
        // Stays negative unless the timer is called, which is how the check below tells the two
        // cases apart.
        float passed = -1; // the time the timer saw go by
        node->scheduleOnce([&](float seconds) { passed = seconds; }, "two seconds", 2.0f);
        harness.stepFrames(1);
        ASSERT_TRUE(due()) << c.what;
        // After one frame about 1.983 seconds remain. Less the step of the coming frame, the sleep
        // is 1.967, and that frame brings the total to 2.0, just on time. Falling 0.01 short
        // leaves the timer at 1.99, so it does not fire and 0.01 is still due.
        Director::getInstance()->passIdleTime(*due() - kStep - c.shortBy);
        harness.stepFrames(1);
        EXPECT_EQ(passed >= 0, c.fires) << c.what;
        if (c.fires) {
            EXPECT_NEAR(passed, 2.0f, 1e-3f) << c.what;
        } else {
            ASSERT_TRUE(due()) << c.what;
            EXPECT_NEAR(*due(), c.shortBy, 1e-3) << c.what;
        }
        // In the second case the timer is still pending and holds a reference to passed, which
        // ends with this round; the key is also used again by the next one.
        node->unschedule("two seconds");
    }
}

TEST_F(IdleWaitTest, ActionsAndUpdatesDoNotSeeTheSleepAndALongOneFiresATimerOnce) {
    int calls = 0;
    node->schedule([&](float) { ++calls; }, 1.0f, "each second");
    node->scheduleUpdate();
    settle();

    // Ten seconds asleep, then the input that woke the loop starts an action.
    Director::getInstance()->passIdleTime(10.0);
    node->setPosition(Vec2{0, 0});
    node->runAction(engine::MoveBy::create(1.0f, Vec2{60, 0}));
    harness.stepFrames(1);
    // 60 units in a second give 1 unit for one frame; had the ten seconds reached the action, it
    // would stand at its end, 60.
    EXPECT_NEAR(node->getPositionX(), 1.0f, 1e-3f) << "the action starts from its beginning";
    EXPECT_FLOAT_EQ(node->lastDt, static_cast<float>(kStep));
    harness.stepFrames(2);
    // Ten seconds hold ten of the timer's intervals, yet the sleep brings a single call, and the
    // two frames after it bring none.
    EXPECT_EQ(calls, 1) << "the timer does not race to catch up";
}

// The desktop loop on SDL's dummy video driver, with no frame hook: a real window, real time.
class IdleWindow : public engine::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override {
        Director* director = Director::getInstance();
        auto view = engine::RenderView::createWindow("idle_test", 320, 568);
        if (!view) {
            return false;
        }
        view->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ShowAll);
        // The view is set up before this, since nothing may be read through the pointer once it
        // has been moved into the director.
        director->setRenderView(std::move(view));
        director->setAnimationInterval(1.0f / 60.0f);
        scene = Scene::create();
        director->runWithScene(scene);
        // Taken before onLaunch runs, so that the threads and timers it starts measure from a time
        // already set.
        launched = Clock::now();
        if (onLaunch) {
            onLaunch();
        }
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    // Copied as the run ends; until then frames is 0, so the tests read it after run has returned.
    void applicationWillTerminate() override { frames = Director::getInstance()->getTotalFrames(); }

    // Seconds of wall time since launch.
    double sinceLaunch() const { return std::chrono::duration<double>(Clock::now() - launched).count(); }

    // Called once at the end of launch; a test has to set it before it calls run.
    std::function<void()> onLaunch;
    Scene* scene = nullptr;
    Clock::time_point launched;
    // The frames the run ticked.
    std::uint64_t frames = 0;
};

class IdleLoopTest : public ::testing::Test {
protected:
    // Has to be in place before SDL's video starts; the dummy driver opens windows without a
    // display.
    void SetUp() override { SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy"); }
    // Runs the loop for at most `seconds` of game time; its exit code.
    int run(double seconds) {
        engine::ApplicationOptions options;
        options.runForSeconds = seconds;
        engine::Application app;
        return app.run(delegate, options);
    }

    IdleWindow delegate;
};

TEST_F(IdleLoopTest, ALoopWithNothingScheduledSleepsToTheEndOfTheRun) {
    EXPECT_EQ(run(1.0), 0);
    EXPECT_GE(delegate.sinceLaunch(), 0.95);
    EXPECT_LE(delegate.frames, 5u) << "not 60 frames";
}

TEST_F(IdleLoopTest, ASleepingLoopWakesForItsTimerOnTime) {
    double firedAt = -1;
    delegate.onLaunch = [&] {
        delegate.scene->scheduleOnce([&](float) {
            firedAt = delegate.sinceLaunch();
            // The code tells how the run ended: 5 from the timer, 0 when the time limit ends it,
            // as in the test above.
            engine::Application::quit(5);
        }, "two seconds", 2.0f);
    };
    ASSERT_EQ(run(10.0), 5) << "the timer fired";
    EXPECT_GE(firedAt, 1.95);
    EXPECT_LE(firedAt, 3.0);
    EXPECT_LE(delegate.frames, 10u) << "not 120 frames";
}

TEST_F(IdleLoopTest, ATaskPostedFromAnotherThreadWakesTheSleepingLoop) {
    std::thread worker;
    double ranAt = -1;
    delegate.onLaunch = [&] {
        worker = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            engine::MainThreadQueue::shared().post([&] {
                ranAt = delegate.sinceLaunch();
                engine::Application::quit(7);
            });
        });
    };
    const int code = run(10.0);
    // Joined before the ASSERT, which returns on failure: destroying a thread that is still
    // joinable ends the whole program.
    worker.join();
    ASSERT_EQ(code, 7);
    EXPECT_LT(ranAt, 5.0) << "woke for the task, not at the end of the run";
}

// Input wakes the loop after a sleep; the action and the timer it starts then take their own
// time, however long the loop slept before.
TEST_F(IdleLoopTest, AnActionOrTimerStartedByTheInputThatWokeTheLoopTakesItsTime) {
    double touchedAt = -1;
    double timerAt = -1;
    double doneAt = -1;
    std::thread user;
    delegate.onLaunch = [&] {
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [&](engine::Touch*, engine::Event*) {
            touchedAt = delegate.sinceLaunch();
            // Timer and action start in the frame that follows the sleep: if the half second slept
            // were passed on to them, the timer of 0.3 and the action of 0.5 would be over almost
            // at once.
            delegate.scene->scheduleOnce([&](float) { timerAt = delegate.sinceLaunch(); }, "timer", 0.3f);
            delegate.scene->runAction(engine::Sequence::create(
                engine::MoveBy::create(0.5f, Vec2{100, 0}), engine::CallFunc::create([&] {
                    doneAt = delegate.sinceLaunch();
                    engine::Application::quit(9);
                })));
            return true;
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                           delegate.scene);
        user = std::thread([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            SDL_Event press{};
            press.type = SDL_MOUSEBUTTONDOWN;
            press.button.button = SDL_BUTTON_LEFT;
            press.button.state = SDL_PRESSED;
            press.button.x = 100;
            press.button.y = 100;
            // SDL's queue takes events from any thread and copies this one, so the local may go
            // out of scope.
            SDL_PushEvent(&press);
        });
    };
    const int code = run(10.0);
    user.join();
    ASSERT_EQ(code, 9) << "the touch came and the action ended";
    EXPECT_GE(touchedAt, 0.45) << "the loop slept before it";
    EXPECT_GE(doneAt - touchedAt, 0.45) << "the action did not jump to its end";
    EXPECT_GE(timerAt - touchedAt, 0.25) << "nor the timer";
    // The action's half second is about 30 frames; a loop that did not sleep would add about 30
    // more before the touch. The limit of 45 lies between.
    EXPECT_LE(delegate.frames, 45u) << "asleep until the touch";
}

} // namespace
