// The application's end: the delegate hears applicationWillTerminate once, after the last
// frame, while the engine still runs, whether the desktop loop or the test harness ends it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "engine/Application.h"
#include "engine/ApplicationDelegate.h"
#include "engine/Director.h"
#include "engine/RenderView.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/testing/Harness.h"

namespace {

using engine::Director;

// Counts its frames, and records what of the engine is still there when it is ended.
class EndingDelegate : public engine::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override {
        Director* director = Director::getInstance();
        if (!director->getRenderView()) {
            const engine::Size frame = engine::Application::getFrameSize();
            director->setRenderView(engine::RenderView::createHeadless(
                "", static_cast<int>(frame.width), static_cast<int>(frame.height)));
        }
        scene = engine::Scene::create();
        scene->schedule([this](float) { ++ticks; }, "tick");
        director->runWithScene(scene);
        return launch;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    void applicationWillTerminate() override {
        ++terminations;
        Director* director = Director::getInstance();
        sdlRunning = SDL_WasInit(SDL_INIT_VIDEO) != 0;
        viewAlive = director->getRenderView() != nullptr;
        sceneRunning = director->getRunningScene() == scene;
        tickScheduled = director->getScheduler()->isScheduled("tick", scene);
        ticksAtEnd = ticks;
    }

    bool launch = true;
    engine::Scene* scene = nullptr;
    int ticks = 0;
    int terminations = 0;
    int ticksAtEnd = -1;
    bool sdlRunning = false;
    bool viewAlive = false;
    bool sceneRunning = false;
    bool tickScheduled = false;
};

void expectEndedWithTheEngineUp(const EndingDelegate& delegate) {
    EXPECT_EQ(delegate.terminations, 1);
    EXPECT_TRUE(delegate.sdlRunning);
    EXPECT_TRUE(delegate.viewAlive);
    EXPECT_TRUE(delegate.sceneRunning);
    EXPECT_TRUE(delegate.tickScheduled);
    EXPECT_EQ(delegate.ticksAtEnd, delegate.ticks) << "after the last frame";
}

TEST(ApplicationEnd, TheRunEndsTheDelegateAfterItsLastFrameBeforeShuttingDown) {
    EndingDelegate delegate;
    engine::ApplicationOptions options;
    options.headless = true;
    options.runForSeconds = 0.5;
    ASSERT_EQ(engine::Application().run(delegate, options), 0);
    EXPECT_EQ(delegate.ticks, 30);
    expectEndedWithTheEngineUp(delegate);
    EXPECT_EQ(Director::getInstance()->getRenderView(), nullptr) << "the engine shut down after";
}

TEST(ApplicationEnd, AFailedLaunchIsEndedToo) {
    EndingDelegate delegate;
    delegate.launch = false;
    engine::ApplicationOptions options;
    options.headless = true;
    EXPECT_EQ(engine::Application().run(delegate, options), 1);
    EXPECT_EQ(delegate.terminations, 1);
    EXPECT_TRUE(delegate.sdlRunning);
}

TEST(ApplicationEnd, TheHarnessEndsAStartedDelegateOnceWithTheEngineUp) {
    // Ended by the harness's destructor.
    EndingDelegate byDestructor;
    {
        engine::testing::Harness harness;
        ASSERT_TRUE(harness.start(byDestructor));
        harness.stepFrames(3);
        EXPECT_EQ(byDestructor.terminations, 0);
    }
    EXPECT_EQ(byDestructor.ticks, 3);
    expectEndedWithTheEngineUp(byDestructor);

    // Ended by the test; the destructor does not end it again, and frames go on.
    EndingDelegate byTest;
    {
        engine::testing::Harness harness;
        ASSERT_TRUE(harness.start(byTest));
        harness.stepFrames(2);
        harness.terminate();
        expectEndedWithTheEngineUp(byTest);
        harness.terminate();
        harness.stepFrames(2);
    }
    EXPECT_EQ(byTest.terminations, 1);
    EXPECT_EQ(byTest.ticks, 4);
}

TEST(ApplicationEnd, TheHarnessNeverCallsADelegateThatIsGone) {
    engine::testing::Harness harness;
    auto delegate = std::make_unique<EndingDelegate>();
    ASSERT_TRUE(harness.start(*delegate));
    harness.stepFrames(1);
    delegate.reset();
    // Under AddressSanitizer a call into the freed delegate fails the test here or at the end.
    harness.enterBackground();
    harness.enterForeground();
    harness.terminate();
}

} // namespace
