/*
 * Gives the render tests their common ground: generated PNG files, pixel reads with a tolerant
 * comparison, and a fixture with a temporary directory and a headless view. SetUp makes the
 * directory but no view, so a test calls makeView before it draws, and may call it again for
 * another frame size. TearDown releases the engine objects and then deletes the directory.
 */
#include "RenderFixture.h"

#include <cstdlib>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/AutoreleasePool.h"
#include "engine/TextureCache.h"

namespace render_test {

std::string writeImage(const std::filesystem::path& dir, const std::string& name, int w, int h,
                       const std::vector<Block>& blocks) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 0, 0, 0, 0));
    // Blocks are painted in order, so a later one replaces an earlier one where they overlap; what
    // none covers stays transparent.
    for (const Block& b : blocks) {
        SDL_Rect r{b.x, b.y, b.w, b.h};
        SDL_FillRect(surface, &r,
                     SDL_MapRGBA(surface->format, b.color.r, b.color.g, b.color.b, b.color.a));
    }
    std::string path = (dir / name).string();
    EXPECT_EQ(IMG_SavePNG(surface, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
    return path;
}

engine::Color4B pixelAt(SDL_Surface* surface, int x, int y) {
    // Rows are `pitch` bytes apart, which can be more than 4 * width. The surface must be RGBA32
    // with y counted from the top, and the coordinates are not checked.
    const auto* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

::testing::AssertionResult near(engine::Color4B a, engine::Color4B e, int tolerance) {
    auto close = [tolerance](int x, int y) { return std::abs(x - y) <= tolerance; };
    if (close(a.r, e.r) && close(a.g, e.g) && close(a.b, e.b) && close(a.a, e.a)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got (" << int(a.r) << ", " << int(a.g) << ", " << int(a.b) << ", " << int(a.a)
           << "), expected (" << int(e.r) << ", " << int(e.g) << ", " << int(e.b) << ", "
           << int(e.a) << ")";
}

void SurfaceDeleter::operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }

void RenderFixture::SetUp() {
    char pattern[] = "/tmp/render_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
}

void RenderFixture::TearDown() {
    // Objects waiting in the pool are released while the view still exists; the cached textures go
    // last.
    engine::AutoreleasePool::current().drain();
    view_.reset();
    engine::TextureCache::getInstance()->removeAllTextures();
    // With an error code, a failed removal does not throw out of the teardown.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void RenderFixture::makeView(int frameWidth, int frameHeight) {
    // Destroys the old view before the new one is created; assignment alone would have both alive
    // for a moment.
    view_.reset();
    view_ = engine::RenderView::createHeadless("render_test", frameWidth, frameHeight);
    ASSERT_TRUE(view_);
    view_->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::ShowAll);
}

} // namespace render_test
