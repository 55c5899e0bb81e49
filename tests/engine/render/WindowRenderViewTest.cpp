#include <SDL.h>

#include "RenderFixture.h"
#include "engine/Renderer.h"

namespace {

using engine::Color4B;
using engine::RenderView;
using render_test::near;
using render_test::pixelAt;
using render_test::SurfacePtr;

// The desktop window through SDL's dummy video driver (CTest sets it): it opens at a size that
// fits the display, follows resizes with the same letterbox as the headless view and draws
// through the same renderer.
TEST(WindowRenderView, FitsTheDisplayAndLetterboxesOnResize) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        GTEST_SKIP() << "no video driver: " << SDL_GetError();
    }
    {
        std::unique_ptr<RenderView> view = RenderView::createWindow("window_test", 640, 1136);
        ASSERT_TRUE(view);
        view->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ShowAll);
        EXPECT_FALSE(view->isHeadless());
        ASSERT_NE(view->getWindow(), nullptr);
        EXPECT_EQ(SDL_GetWindowFlags(view->getWindow()) & SDL_WINDOW_RESIZABLE,
                  static_cast<Uint32>(SDL_WINDOW_RESIZABLE));

        SDL_Rect usable;
        ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
        EXPECT_LE(view->getFrameSize().height, usable.h);
        EXPECT_LE(view->getFrameSize().width, usable.w);
        EXPECT_EQ(view->getFrameSize(),
                  RenderView::fitToDisplay({640, 1136}, {float(usable.w), float(usable.h)}));

        SDL_SetWindowSize(view->getWindow(), 800, 568);
        view->setFrameSize(800, 568);
        // Under a real display server (Xvfb, Mesa) the back buffer takes the new size at the
        // next present; the game presents every drawn frame, so do one first.
        SDL_PumpEvents();
        view->present();
        EXPECT_FLOAT_EQ(view->getScale(), 0.5f);
        EXPECT_EQ(view->convertToDesign({240, 568}), engine::Vec2(0, 0));

        engine::Renderer& r = view->getRenderer();
        r.beginFrame(Color4B{0, 0, 0, 255});
        r.fillRect({0, 0, 640, 1136}, Color4B{0, 200, 0, 255});
        r.endFrame();
        SurfacePtr frame(view->capturePixels()); // before present: the back buffer is defined
        ASSERT_TRUE(frame);
        ASSERT_EQ(frame->w, 800);
        EXPECT_TRUE(near(pixelAt(frame.get(), 239, 300), {0, 0, 0, 255}));
        EXPECT_TRUE(near(pixelAt(frame.get(), 240, 300), {0, 200, 0, 255}));
        EXPECT_TRUE(near(pixelAt(frame.get(), 560, 300), {0, 0, 0, 255}));
        view->present();
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
