// The application loop run headless on its fixed clock: launch, per-frame hook, run-for time,
// quit, and the end of the stack ending the run.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Application.h"
#include "engine/ApplicationDelegate.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/RenderView.h"
#include "engine/Scene.h"

namespace {

using engine::Application;
using engine::ApplicationOptions;
using engine::Director;

class TestDelegate : public engine::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override {
        Director* director = Director::getInstance();
        if (!director->getRenderView()) {
            EXPECT_TRUE(Application::isHeadless());
            engine::Size frame = Application::getFrameSize();
            auto view = engine::RenderView::createHeadless(
                "talk_mystery", static_cast<int>(frame.width), static_cast<int>(frame.height));
            if (!view) {
                return false;
            }
            view->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ShowAll);
            director->setRenderView(std::move(view));
        }
        director->setAnimationInterval(1.0f / 60.0f);
        scene = engine::Scene::create();
        scene->schedule([this](float) { ++ticks; }, "tick");
        director->runWithScene(scene);
        return launch;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

    bool launch = true;
    engine::Scene* scene = nullptr;
    int ticks = 0;
};

TEST(Application, HeadlessRunsForTheGivenGameTimeWithAHookPerFrame) {
    TestDelegate delegate;
    ApplicationOptions options;
    options.headless = true;
    options.runForSeconds = 1.0;
    options.frameWidth = 320;
    options.frameHeight = 568;
    std::uint64_t hooks = 0;
    options.onFrame = [&](std::uint64_t frame) {
        EXPECT_EQ(frame, hooks);
        ++hooks;
    };
    Application app;
    EXPECT_EQ(app.run(delegate, options), 0);
    EXPECT_EQ(hooks, 60u);
    EXPECT_EQ(delegate.ticks, 60);
    EXPECT_EQ(Director::getInstance()->getRenderView(), nullptr) << "the run tears its view down";
}

TEST(Application, QuitFromTheHookEndsTheRunWithItsCode) {
    TestDelegate delegate;
    ApplicationOptions options;
    options.headless = true;
    options.onFrame = [](std::uint64_t frame) {
        if (frame == 10) {
            Application::quit(3);
        }
    };
    Application app;
    EXPECT_EQ(app.run(delegate, options), 3);
    EXPECT_EQ(delegate.ticks, 10);
}

TEST(Application, EmptyingTheStackEndsTheRun) {
    TestDelegate delegate;
    ApplicationOptions options;
    options.headless = true;
    options.runForSeconds = 10.0;
    options.onFrame = [](std::uint64_t frame) {
        if (frame == 5) {
            Director::getInstance()->popScene();
        }
    };
    Application app;
    EXPECT_EQ(app.run(delegate, options), 0);
    EXPECT_EQ(delegate.ticks, 5);
}

TEST(Application, FailedLaunchIsAnError) {
    TestDelegate delegate;
    delegate.launch = false;
    ApplicationOptions options;
    options.headless = true;
    Application app;
    EXPECT_EQ(app.run(delegate, options), 1);
}

} // namespace
