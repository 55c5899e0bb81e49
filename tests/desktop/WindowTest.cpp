// Full screen and the mouse pointer: on a desktop window (SDL's dummy video driver, as CTest
// sets it) F11 and Alt+Enter switch the window, and the pointer changes without a fault; in a
// headless game the same keys change nothing and the game goes on.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "DesktopFixture.h"
#include "Tools/DesktopControls.h"
#include "engine/Application.h"
#include "engine/ApplicationDelegate.h"
#include "engine/Director.h"
#include "engine/FullScreen.h"
#include "engine/MouseCursor.h"
#include "engine/RenderView.h"
#include "engine/Scene.h"

namespace {

using desktoptest::DesktopFixture;

// A window with the game's keyboard and mouse conventions, as the desktop game launches.
class WindowDelegate : public engine::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override
    {
        engine::Director* director = engine::Director::getInstance();
        auto view = engine::RenderView::createWindow("window_keys_test", 320, 568);
        if (!view) {
            return false;
        }
        view->setDesignResolutionSize(320, 568, engine::ResolutionPolicy::ShowAll);
        director->setRenderView(std::move(view));
        controls = std::make_unique<DesktopControls>();
        director->runWithScene(engine::Scene::create());
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    void applicationWillTerminate() override { controls.reset(); }

    std::unique_ptr<DesktopControls> controls;
};

SDL_Event keyDown(SDL_Keycode sym, Uint16 mod = KMOD_NONE)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    return event;
}

TEST(WindowKeys, F11AndAltEnterSwitchTheWindowInAndOutOfFullScreen)
{
    // Each key is pressed on its own frame; the window's state is read on the frame after.
    const std::vector<SDL_Event> keys = {keyDown(SDLK_F11), keyDown(SDLK_F11), keyDown(SDLK_RETURN, KMOD_RALT),
                                         keyDown(SDLK_RETURN), keyDown(SDLK_RETURN, KMOD_LALT)};
    WindowDelegate delegate;
    std::vector<bool> fullScreen;
    engine::ApplicationOptions options;
    options.runForSeconds = 0.4;
    options.onFrame = [&](std::uint64_t frame) {
        const std::size_t n = static_cast<std::size_t>(frame / 4);
        if (frame % 4 == 1 && n < keys.size()) {
            SDL_Event event = keys[n];
            SDL_PushEvent(&event);
        } else if (frame % 4 == 3 && n < keys.size()) {
            fullScreen.push_back(engine::isFullScreen(*engine::Director::getInstance()->getRenderView()));
        }
    };
    engine::Application app;
    ASSERT_EQ(app.run(delegate, options), 0);
    // Plain Enter is no switch.
    EXPECT_EQ(fullScreen, (std::vector<bool>{true, false, true, true, false}));
}

TEST(WindowKeys, ThePointerShapeIsKeptWithOrWithoutAWindow)
{
    // Headless: no window, the shape is kept for when one exists.
    {
        engine::MouseCursor cursor;
        cursor.setShape(engine::MouseCursor::Shape::Hand);
        EXPECT_EQ(cursor.getShape(), engine::MouseCursor::Shape::Hand);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        GTEST_SKIP() << "no video driver: " << SDL_GetError();
    }
    {
        engine::Director* director = engine::Director::getInstance();
        director->setRenderView(engine::RenderView::createWindow("pointer_test", 320, 568));
        ASSERT_NE(director->getRenderView(), nullptr);
        engine::MouseCursor cursor;
        // The dummy driver has no system pointers: the window keeps its own, the game goes on.
        for (auto shape : {engine::MouseCursor::Shape::Hand, engine::MouseCursor::Shape::Arrow,
                           engine::MouseCursor::Shape::Hand}) {
            cursor.setShape(shape);
            EXPECT_EQ(cursor.getShape(), shape);
        }
    }
    engine::Director::getInstance()->setRenderView(nullptr);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

class HeadlessFullScreenTest : public DesktopFixture {};

TEST_F(HeadlessFullScreenTest, TheKeysAreHeardAndChangeNothingOnScreen)
{
    openStage(1);
    const std::string before = state();
    for (bool alt : {false, true}) {
        log_.clear();
        key(alt ? engine::Key::Enter : engine::Key::F11, false, alt);
        EXPECT_TRUE(logged("no window to show full screen")) << (alt ? "Alt+Enter" : "F11");
        EXPECT_EQ(state(), before) << (alt ? "Alt+Enter" : "F11");
        EXPECT_FALSE(engine::isFullScreen(*engine::Director::getInstance()->getRenderView()));
    }
    // The game goes on.
    key(engine::Key::Enter);
    EXPECT_EQ(state(), "stage 1 talk lines=2");
}

} // namespace
