// The application loop run headless on its fixed clock: launch, per-frame hook, run-for time,
// quit, and the end of the stack ending the run.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/ApplicationDelegate.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/Node.h"
#include "engine/RenderView.h"
#include "engine/Scene.h"
#include "engine/Touch.h"

namespace {

using engine::Application;
using engine::ApplicationOptions;
using engine::Director;

// Runs the application loop from launch to exit and checks what ends it, with which code and after
// how many frames. TestDelegate serves the headless runs: it sets up a view and a scene whose tick
// counter the tests compare with the frame hook and the exit code. WindowDelegate serves the
// windowed run and records touches and focus changes. There the frame hook pushes SDL events at
// chosen frames, and the results are checked once the run has returned.
class TestDelegate : public engine::ApplicationDelegate {
public:
    // Returns launch only after the view and scene are set up, so a test that clears it gets a
    // launch that fails late. A false result makes run() return 1.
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
            // Has to come before the move below, which leaves view empty and hands ownership to
            // the director.
            view->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ShowAll);
            director->setRenderView(std::move(view));
        }
        director->setAnimationInterval(1.0f / 60.0f);
        scene = engine::Scene::create();
        // The callback captures this, so the delegate must outlive the scene; the tests declare it
        // before the application.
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
        // Compared before counting up, which pins the numbering: the first frame is 0 and none is
        // skipped.
        EXPECT_EQ(frame, hooks);
        ++hooks;
    };
    Application app;
    EXPECT_EQ(app.run(delegate, options), 0);
    // One second of game time at 60 frames per second, with one hook and one tick per frame.
    EXPECT_EQ(hooks, 60u);
    EXPECT_EQ(delegate.ticks, 60);
    EXPECT_EQ(Director::getInstance()->getRenderView(), nullptr) << "the run tears its view down";
}

TEST(Application, QuitFromTheHookEndsTheRunWithItsCode) {
    TestDelegate delegate;
    ApplicationOptions options;
    options.headless = true;
    options.onFrame = [](std::uint64_t frame) {
        // The hook comes before its frame's tick. Frames 0 to 9 have ticked by now, and quitting
        // here skips the tick of frame 10, so the count stays at 10.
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
    // Only an upper limit of 600 frames; popping the sole scene ends the run at frame 5 with code
    // 0.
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
    // The scene is already set up when the launch reports failure, and the run must still end by
    // itself.
    delegate.launch = false;
    ApplicationOptions options;
    options.headless = true;
    Application app;
    EXPECT_EQ(app.run(delegate, options), 1);
}

} // namespace

namespace {

// The desktop loop on SDL's dummy video driver: a real (invisible) window, real time, and
// input pushed into SDL's event queue as the system would deliver it.
class WindowDelegate : public engine::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override {
        Director* director = Director::getInstance();
        auto view = engine::RenderView::createWindow("talk_mystery", 640, 1136);
        if (!view) {
            return false;
        }
        view->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ShowAll);
        director->setRenderView(std::move(view));
        engine::Scene* scene = engine::Scene::create();
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
            began.push_back(touch->getLocation());
            // Claims the touch, so that its end is reported to onTouchEnded as well.
            return true;
        };
        listener->onTouchEnded = [this](engine::Touch*, engine::Event*) { ++ended; };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
        director->runWithScene(scene);
        return true;
    }
    // Stops the animation as an app would; the foreground handler must start it again. The order
    // of the two recorded strings is checked at the end.
    void applicationDidEnterBackground() override {
        events.push_back("background");
        Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        events.push_back("foreground");
        Director::getInstance()->startAnimation();
    }

    std::vector<engine::Vec2> began;
    int ended = 0;
    std::vector<std::string> events;
};

void pushMouse(Uint32 type, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    // Marks an ordinary mouse. SDL uses SDL_TOUCH_MOUSEID here for mouse events it makes from
    // touches.
    event.button.which = 0;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

// SDL gives finger positions as fractions of the window from 0 to 1, not as pixels. The ids are
// fixed so that a down and the following up belong to the same finger.
void pushFinger(Uint32 type, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = 42;
    event.tfinger.x = x;
    event.tfinger.y = y;
    SDL_PushEvent(&event);
}

void pushWindowEvent(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    SDL_PushEvent(&event);
}

TEST(ApplicationWindow, MouseFingersResizeAndFocusReachTheEngine) {
    // SDL picks its video driver when video is initialized, so the hint must be set before the run
    // starts.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    WindowDelegate delegate;
    ApplicationOptions options;
    // A limit in case the quit event pushed at frame 8 does not end the run.
    options.runForSeconds = 2.0;
    engine::Size window;
    engine::Size resized;
    engine::Size visible;
    options.onFrame = [&](std::uint64_t frame) {
        engine::RenderView* view = Director::getInstance()->getRenderView();
        if (frame == 1) {
            // Positions are derived from the actual size, which may differ from the one asked for.
            // Window y grows downwards and design y upwards, so a quarter of the way down is 1136
            // * 3/4 = 852.
            window = view->getFrameSize();
            // The window's top-left quarter point: design (160, 852) whatever the window scale.
            pushMouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(window.width / 4),
                      static_cast<int>(window.height / 4));
            pushMouse(SDL_MOUSEBUTTONUP, static_cast<int>(window.width / 4),
                      static_cast<int>(window.height / 4));
        } else if (frame == 2) {
            // A finger at three quarters across and down: design (480, 284).
            pushFinger(SDL_FINGERDOWN, 0.75f, 0.75f);
            pushFinger(SDL_FINGERUP, 0.75f, 0.75f);
        } else if (frame == 3) {
            pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        } else if (frame == 5) {
            // The hook must keep being called while the animation is stopped, or focus would never
            // come back.
            pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        } else if (frame == 6) {
            // A wide shape, unlike the tall design area, so that fitting the design is put to the
            // test.
            SDL_SetWindowSize(view->getWindow(), 500, 400);
        } else if (frame == 8) {
            // Read two frames after the resize, to leave time for its event to be handled.
            resized = view->getFrameSize();
            visible = view->getVisibleSize();
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    };
    Application app;
    ASSERT_EQ(app.run(delegate, options), 0);
    // An assertion that stops the test, since the lines below index both entries.
    ASSERT_EQ(delegate.began.size(), 2u);
    // Allows an error of two window pixels in design units, as the pushed coordinates were cut to
    // whole pixels. For a window 320 wide that is 640 / 320 * 2 = 4.
    EXPECT_NEAR(delegate.began[0].x, 160.0f, 640.0f / window.width * 2);
    EXPECT_NEAR(delegate.began[0].y, 852.0f, 1136.0f / window.height * 2);
    EXPECT_NEAR(delegate.began[1].x, 480.0f, 640.0f / window.width * 2);
    EXPECT_NEAR(delegate.began[1].y, 284.0f, 1136.0f / window.height * 2);
    EXPECT_EQ(delegate.ended, 2);
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"background", "foreground"}));
    EXPECT_EQ(resized, (engine::Size{500, 400})) << "a resized window resizes the frame";
    // Height is the tighter limit: 400 / 1136 is about 0.35 against 500 / 640, about 0.78. At the
    // smaller scale the design is about 225 pixels wide and fits whole.
    EXPECT_EQ(visible, (engine::Size{640, 1136})) << "and the whole design area stays visible";
}

} // namespace
