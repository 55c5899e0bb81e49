// A process that ends with exit() while a static still holds textures and their renderer (the
// director's holder when the window system ended the game mid-frame): the textures, released
// during static destruction, ask the registry of live renderers, which must still be there.
// AddressSanitizer builds see the use after free; a normal build sees only the exit status.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>

#include "engine/AutoreleasePool.h"
#include "engine/RefPtr.h"
#include "engine/RenderView.h"
#include "engine/Texture.h"

namespace {

struct Holder {
    std::unique_ptr<engine::RenderView> view;
    engine::RefPtr<engine::Texture> texture; // released first
};

// Built before any renderer, so destroyed after everything the renderer's first use builds.
Holder& holder() {
    static Holder h;
    return h;
}

[[noreturn]] void holdTexturesAndExit() {
    holder();
    holder().view = engine::RenderView::createHeadless("exit_test", 64, 64);
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    holder().texture = engine::Texture::createWithSurface(pixels);
    SDL_FreeSurface(pixels);
    // As after any frame: the holder's reference is the only one left.
    engine::AutoreleasePool::current().drain();
    std::exit(holder().view && holder().texture ? 0 : 1);
}

TEST(TextureAtExit, StaticsReleasedAfterTheRendererRegistryFindItStillThere) {
    // A fresh process: the registry must be built after the holder, as in the game.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(holdTexturesAndExit(), ::testing::ExitedWithCode(0), "");
}

} // namespace
