// The desktop loop's window through SDL's dummy video driver (CTest sets it): its title, icon
// and sizes from the identity, its placement kept in the store and brought back, and sizes
// from the store or the window system that the display cannot hold.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/ApplicationDelegate.h"
#include "engine/Director.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/RenderView.h"
#include "engine/Scene.h"
#include "engine/WindowPlacement.h"

namespace {

namespace fs = std::filesystem;
using engine::Application;
using engine::DesktopRect;
using engine::Director;
using engine::WindowPlacement;

// Starts the whole application once or more per test and judges it from outside, through SDL and
// the store. The delegate opens a window of the size the application worked out, and run() drives
// the loop for a given number of frames, handing the live window to the test's callback on each.
// The callback changes the window or copies its state with look(), and the expectations follow
// once the loop has returned. Runs within one test share a temporary directory, so the placement
// one run stores is what the next one starts from; saved() and save() reach the same store between
// runs.
class WindowDelegate : public engine::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override {
        // The size is asked of the application, not written here, so the sizes the tests expect
        // can only come from the options, the store or the display.
        const engine::Size frame = Application::getFrameSize();
        auto view = engine::RenderView::createWindow("window_test", static_cast<int>(frame.width),
                                                     static_cast<int>(frame.height));
        if (!view) {
            return false;
        }
        view->setDesignResolutionSize(100, 200, engine::ResolutionPolicy::ShowAll);
        Director* director = Director::getInstance();
        director->setRenderView(std::move(view));
        director->setAnimationInterval(1.0f / 60.0f);
        director->runWithScene(engine::Scene::create());
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// What the window was like on a frame of the run.
struct Seen {
    std::string title;
    DesktopRect bounds;
    bool fullscreen = false;
    int minWidth = 0;
    int minHeight = 0;
    engine::Size frame;
};

// Mixes two sources: SDL for the window itself and the Director's render view for the frame. The
// view is used unchecked, so call this only from a frame callback, where run() has already found
// one.
Seen look(SDL_Window* window) {
    Seen seen;
    seen.title = SDL_GetWindowTitle(window);
    SDL_GetWindowPosition(window, &seen.bounds.x, &seen.bounds.y);
    SDL_GetWindowSize(window, &seen.bounds.width, &seen.bounds.height);
    // SDL's desktop full screen flag includes this bit, so both kinds of full screen count.
    seen.fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_GetWindowMinimumSize(window, &seen.minWidth, &seen.minHeight);
    seen.frame = Director::getInstance()->getRenderView()->getFrameSize();
    return seen;
}

class ApplicationWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here leaves the test body unrun, but TearDown still follows.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            GTEST_SKIP() << "no video driver: " << SDL_GetError();
        }
        // Measured rather than assumed, since the expected positions and limits are worked out
        // from this rectangle.
        SDL_Rect bounds;
        ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &bounds), 0);
        display_ = {bounds.x, bounds.y, bounds.w, bounds.h};
        // Balances the init above: SDL counts the users of a subsystem, so the measurement keeps
        // no hold on video when a run begins.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // mkdtemp replaces the X's in place, so the pattern has to be a writable string and is
        // copied to dir_ only afterwards.
        std::string pattern = (fs::temp_directory_path() / "tm-window-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // The data directory will hold the store; the resources directory starts empty, which is
        // what makes the icon missing in the first run.
        fs::create_directories(dir_ / "data");
        fs::create_directories(dir_ / "resources");
        // The sink captures this fixture, so TearDown has to take it away before log_ is
        // destroyed.
        engine::setLogSink([this](engine::LogLevel, const std::string& line) { log_.push_back(line); });
    }
    void TearDown() override {
        engine::setLogSink({});
        // The error_code overload reports a filesystem error instead of throwing, and an empty
        // dir_, left by a skipped SetUp, removes nothing.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // One windowed run of `frames` frames; `onFrame` acts on the window at each.
    int run(int frames, const std::function<void(std::uint64_t, SDL_Window*)>& onFrame) {
        engine::ApplicationOptions options;
        options.app.name = "window_test";
        options.app.designSize = {100, 200};
        options.app.displayName = "Window Test";
        options.app.iconPath = "icon.png";
        // Scales multiply the 100 x 200 design size: 3.0 asks for a 300 x 600 window and 1.0
        // allows nothing below 100 x 200.
        options.app.preferredWindowScale = 3.0f;
        options.app.minimumWindowScale = 1.0f;
        options.writablePath = (dir_ / "data").string();
        options.resourceRoot = (dir_ / "resources").string();
        options.rememberWindow = true;
        // Capturing by reference holds because run() does not return before the loop has ended.
        options.onFrame = [&](std::uint64_t frame) {
            if (engine::RenderView* view = Director::getInstance()->getRenderView(); view && view->getWindow()) {
                onFrame(frame, view->getWindow());
            }
            // With frames = 3 this first holds at frame 2. The callback above has already had its
            // turn on that frame, so a test may still act on the last one.
            if (frame + 1 >= static_cast<std::uint64_t>(frames)) {
                Application::quit(0);
            }
        };
        WindowDelegate delegate;
        return Application().run(delegate, options);
    }
    std::optional<WindowPlacement> saved() {
        // Opens the file anew on each call, which suits the time between runs; within a run the
        // tests ask the shared store instead.
        std::unique_ptr<engine::KeyValueStore> store =
            engine::KeyValueStore::open((dir_ / "data" / "store.sqlite").string());
        return WindowPlacement::load(*store);
    }
    void save(const WindowPlacement& placement) {
        std::unique_ptr<engine::KeyValueStore> store =
            engine::KeyValueStore::open((dir_ / "data" / "store.sqlite").string());
        placement.save(*store);
        // Flushed by hand, so that the next run finds the placement whatever closing the store
        // does.
        store->flush();
    }
    // Matches any part of a line, so a message may carry more text around the expected words.
    bool logged(const std::string& text) const {
        for (const std::string& line : log_) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    DesktopRect display_;
    fs::path dir_;
    std::vector<std::string> log_;
};

TEST_F(ApplicationWindowTest, TheFirstWindowTakesItsTitleIconAndSizesFromTheIdentity) {
    Seen first;
    // The state is copied out on frame 1, as the expectations are only checked after the loop has
    // ended.
    ASSERT_EQ(run(3, [&](std::uint64_t frame, SDL_Window* window) {
                  if (frame == 1) {
                      first = look(window);
                  }
              }),
              0);
    EXPECT_EQ(first.title, "Window Test");
    // The dummy display has room for three times the design size: centred on it.
    ASSERT_GE(display_.height * 0.92, 600);
    // Centring splits the room left over: on a 1024 x 768 display at the origin, x is (1024 - 300)
    // / 2 = 362 and y is (768 - 600) / 2 = 84. The assertion before it makes sure that the full
    // scale of three fits.
    EXPECT_EQ(first.bounds, (DesktopRect{display_.x + (display_.width - 300) / 2,
                                         display_.y + (display_.height - 600) / 2, 300, 600}));
    EXPECT_EQ(first.minWidth, 100);
    EXPECT_EQ(first.minHeight, 200);
    EXPECT_TRUE(logged("no window icon: icon.png not found"));

    // With the picture there, the window takes it without a word.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
    // Saved under the resource root with the name given in iconPath, which is where the second run
    // looks.
    ASSERT_EQ(IMG_SavePNG(icon, (dir_ / "resources" / "icon.png").c_str()), 0);
    SDL_FreeSurface(icon);
    // Without this the message from the first run would still be found below.
    log_.clear();
    ASSERT_EQ(run(2, [](std::uint64_t, SDL_Window*) {}), 0);
    EXPECT_FALSE(logged("no window icon"));
}

TEST_F(ApplicationWindowTest, ReopensWhereTheLastRunLeftItFullScreenIncluded) {
    std::optional<WindowPlacement> duringTheRun;
    // The frames between the resize at 1 and the load at 4 give the change time to reach the store
    // before the run ends.
    ASSERT_EQ(run(6, [&](std::uint64_t frame, SDL_Window* window) {
                  if (frame == 1) {
                      SDL_SetWindowSize(window, 250, 500);
                  }
                  if (frame == 4) {
                      // Kept as it changes, for a run that ends without a word (a lost display).
                      duringTheRun = WindowPlacement::load(engine::KeyValueStore::shared());
                      // The move comes after the load, so duringTheRun tells only of the resize.
                      // Frame 5 is the last, so the new position must be kept by the end of the
                      // run.
                      SDL_SetWindowPosition(window, 40, 30);
                  }
              }),
              0);
    ASSERT_TRUE(duringTheRun);
    EXPECT_EQ(duringTheRun->bounds.width, 250);
    EXPECT_EQ(duringTheRun->bounds.height, 500);
    ASSERT_TRUE(saved());
    // The position from frame 4 and the size from frame 1 end up in one placement.
    EXPECT_EQ(*saved(), (WindowPlacement{{40, 30, 250, 500}, false}));

    Seen reopened;
    ASSERT_EQ(run(6, [&](std::uint64_t frame, SDL_Window*) {
                  if (frame == 1) {
                      reopened = look(Director::getInstance()->getRenderView()->getWindow());
                      // Switched only after look(), so reopened still describes the window as it
                      // was restored.
                      EXPECT_TRUE(Director::getInstance()->getRenderView()->setFullscreen(true));
                  }
              }),
              0);
    EXPECT_EQ(reopened.bounds, (DesktopRect{40, 30, 250, 500}));
    EXPECT_EQ(reopened.frame, (engine::Size{250, 500})) << "the frame follows the window";
    // Full screen is remembered with the window to come back to.
    ASSERT_TRUE(saved());
    // The bounds stay those of the window, not of the display, or there would be no size to return
    // to on leaving full screen.
    EXPECT_EQ(*saved(), (WindowPlacement{{40, 30, 250, 500}, true}));

    Seen fullscreen;
    // Nothing in this run asks for full screen, so the flag seen on frame 1 can only come from the
    // store.
    ASSERT_EQ(run(3, [&](std::uint64_t frame, SDL_Window* window) {
                  if (frame == 1) {
                      fullscreen = look(window);
                  }
              }),
              0);
    EXPECT_TRUE(fullscreen.fullscreen);
    // A run spent in full screen must not overwrite the remembered window bounds either.
    EXPECT_EQ(*saved(), (WindowPlacement{{40, 30, 250, 500}, true}));
}

TEST_F(ApplicationWindowTest, StaysWithinTheDisplayWhateverTheStoreOrTheWindowSystemAsks) {
    // A store from a much larger screen, and a window somewhere this display does not reach.
    save({{5000, 4000, 32767, 32767}, false});
    Seen restored;
    Seen resized;
    // The event goes in on frame 1 and the result is read on frame 6, leaving the loop several
    // frames to react.
    ASSERT_EQ(run(8, [&](std::uint64_t frame, SDL_Window* window) {
                  if (frame == 1) {
                      restored = look(window);
                      // A window manager (or xdotool) giving the window a size no renderer takes.
                      SDL_Event event{};
                      // Only the notification is forged, as pushing an event does not itself
                      // resize the SDL window. What is tested is how the loop answers the reported
                      // size.
                      event.type = SDL_WINDOWEVENT;
                      event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
                      event.window.windowID = SDL_GetWindowID(window);
                      // For a size change, data1 is the width and data2 the height.
                      event.window.data1 = 32767;
                      event.window.data2 = 32767;
                      SDL_PushEvent(&event);
                  }
                  if (frame == 6) {
                      resized = look(window);
                  }
              }),
              0);
    // Both the size and the origin lie beyond the display, so the window is cut to the usable area
    // and moved to its corner.
    EXPECT_EQ(restored.bounds, (DesktopRect{display_.x, display_.y, display_.width, display_.height}));
    EXPECT_LE(resized.frame.width, static_cast<float>(display_.width));
    EXPECT_LE(resized.frame.height, static_cast<float>(display_.height));
    // Shows that the event was really handled; the two limits above would also hold if it had been
    // ignored.
    EXPECT_TRUE(logged("the window was sized 32767 x 32767"));
}

} // namespace
