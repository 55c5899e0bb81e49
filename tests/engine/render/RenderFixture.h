#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Color.h"
#include "engine/RenderView.h"

struct SDL_Surface;

namespace render_test {

// A block of one colour in a generated test image, in image pixels from the top-left corner.
struct Block {
    int x, y, w, h;
    engine::Color4B color;
};

// Writes a PNG of the given size made of blocks (later blocks paint over earlier ones; the
// rest is transparent) and returns its full path.
std::string writeImage(const std::filesystem::path& dir, const std::string& name, int w, int h,
                       const std::vector<Block>& blocks);

// The colour of one pixel of a 32-bit RGBA surface.
engine::Color4B pixelAt(SDL_Surface* surface, int x, int y);

// Channels within `tolerance` of each other (blending and scaling round differently).
::testing::AssertionResult near(engine::Color4B actual, engine::Color4B expected,
                                int tolerance = 3);

// A headless view of its own (not installed in the director) and a scratch directory; frames
// are drawn by hand through the view's renderer.
class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new headless view with the 640 × 1136 design area.
    void makeView(int frameWidth, int frameHeight);
    std::filesystem::path dir_;
    std::unique_ptr<engine::RenderView> view_;
};

// RAII for captured surfaces.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const;
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

} // namespace render_test
