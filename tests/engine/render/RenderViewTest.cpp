#include <SDL.h>

#include "RenderFixture.h"
#include "engine/Renderer.h"

namespace {

using engine::Color4B;
using engine::RenderView;
using engine::Size;
using engine::Vec2;
using render_test::near;
using render_test::pixelAt;
using render_test::SurfacePtr;

struct LetterboxCase {
    int frameW, frameH;
    float scale;
    float barX, barY; // pixels of bar on each side
};

using RendererTest = render_test::RenderFixture;

void PrintTo(const LetterboxCase& c, std::ostream* os) { *os << c.frameW << " x " << c.frameH; }

class LetterboxTest : public render_test::RenderFixture,
                      public ::testing::WithParamInterface<LetterboxCase> {};

// The whole 640 × 1136 design area stays visible at one scale with the spare pixels split
// evenly between the two bars, for every window shape.
TEST_P(LetterboxTest, ShowAllKeepsTheDesignAreaWholeAndCentred) {
    const LetterboxCase& c = GetParam();
    makeView(c.frameW, c.frameH);
    EXPECT_FLOAT_EQ(view_->getScale(), c.scale);
    const float frameW = static_cast<float>(c.frameW);
    const float frameH = static_cast<float>(c.frameH);
    EXPECT_EQ(view_->getFrameSize(), Size(frameW, frameH));
    EXPECT_EQ(view_->getVisibleSize(), Size(640, 1136));
    EXPECT_EQ(view_->getVisibleOrigin(), Vec2(0, 0));

    // The design area's corners in window pixels (origin top-left) map back to design units.
    Vec2 topLeft = view_->convertToDesign({c.barX, c.barY});
    Vec2 bottomRight = view_->convertToDesign({frameW - c.barX, frameH - c.barY});
    EXPECT_NEAR(topLeft.x, 0, 1e-3);
    EXPECT_NEAR(topLeft.y, 1136, 1e-3);
    EXPECT_NEAR(bottomRight.x, 640, 1e-3);
    EXPECT_NEAR(bottomRight.y, 0, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    FrameSizes, LetterboxTest,
    ::testing::Values(LetterboxCase{640, 1136, 1.0f, 0, 0},     // the design size
                      LetterboxCase{320, 568, 0.5f, 0, 0},      // same shape, smaller
                      LetterboxCase{1280, 1136, 1.0f, 320, 0},  // wide: bars left and right
                      LetterboxCase{640, 2000, 1.0f, 0, 432},   // tall: bars top and bottom
                      LetterboxCase{1920, 1080, 1080.0f / 1136, (1920 - 640 * 1080.0f / 1136) / 2, 0},
                      LetterboxCase{750, 1334, 750.0f / 640, 0, (1334 - 1136 * 750.0f / 640) / 2}));

// Drawing goes through the letterbox: the design area fills the middle of the frame and
// nothing lands on the bars, even a rectangle larger than the design area.
TEST_F(RendererTest, DrawingIsLetterboxedAndClippedToTheDesignArea) {
    makeView(1280, 568); // scale 0.5, bars of 480 pixels on each side
    engine::Renderer& r = view_->getRenderer();
    r.beginFrame(Color4B{0, 0, 0, 255});
    r.fillRect({-100, -100, 840, 1336}, Color4B{255, 0, 0, 255});
    r.fillRect({0, 0, 64, 64}, Color4B{0, 0, 255, 255}); // bottom-left corner of the design area
    r.endFrame();
    EXPECT_EQ(r.getDrawCallCount(), 2);

    SurfacePtr frame(view_->capturePixels());
    ASSERT_TRUE(frame);
    EXPECT_TRUE(near(pixelAt(frame.get(), 479, 100), {0, 0, 0, 255}));  // left bar
    EXPECT_TRUE(near(pixelAt(frame.get(), 800, 100), {0, 0, 0, 255}));  // right bar
    EXPECT_TRUE(near(pixelAt(frame.get(), 480, 0), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixelAt(frame.get(), 799, 567), {255, 0, 0, 255}));
    // 64 design units are 32 pixels, counted up from the bottom edge.
    EXPECT_TRUE(near(pixelAt(frame.get(), 480, 567), {0, 0, 255, 255}));
    EXPECT_TRUE(near(pixelAt(frame.get(), 511, 536), {0, 0, 255, 255}));
    EXPECT_TRUE(near(pixelAt(frame.get(), 512, 535), {255, 0, 0, 255}));
}

// Nested clips intersect; popping restores the outer one; an empty intersection draws nothing
// (SDL would take a zero-size clip as "no clip at all").
TEST_F(RendererTest, ClipRectanglesNest) {
    makeView(640, 1136);
    engine::Renderer& r = view_->getRenderer();
    r.beginFrame(Color4B{0, 0, 0, 255});
    r.pushClip({100, 100, 200, 200});
    r.pushClip({250, 250, 200, 200}); // overlap: 250..300 on both axes
    r.fillRect({0, 0, 640, 1136}, Color4B{255, 0, 0, 255});
    r.popClip();
    r.pushClip({500, 500, 10, 10}); // disjoint from the outer clip
    r.fillRect({0, 0, 640, 1136}, Color4B{0, 255, 0, 255});
    r.popClip();
    r.fillRect({0, 0, 110, 110}, Color4B{0, 0, 255, 255}); // clipped to 100..110
    const int drawn = r.getDrawCallCount();
    r.fillRect({400, 400, 50, 50}, Color4B{0, 255, 255, 255}); // wholly outside: skipped
    EXPECT_EQ(r.getDrawCallCount(), drawn);
    r.popClip();
    r.endFrame();

    SurfacePtr frame(view_->capturePixels());
    ASSERT_TRUE(frame);
    auto at = [&](int x, int y) { return pixelAt(frame.get(), x, 1135 - y); }; // design coords
    EXPECT_TRUE(near(at(275, 275), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(240, 275), {0, 0, 0, 255}));
    EXPECT_TRUE(near(at(305, 275), {0, 0, 0, 255}));
    EXPECT_TRUE(near(at(505, 505), {0, 0, 0, 255}));
    EXPECT_TRUE(near(at(105, 105), {0, 0, 255, 255}));
    EXPECT_TRUE(near(at(95, 95), {0, 0, 0, 255}));
    EXPECT_TRUE(near(at(425, 425), {0, 0, 0, 255}));
}

struct FitCase {
    Size frame, usable, expected;
};

// The window opens at the frame size when the display has room, else scaled down with the
// shape kept; an unknown display keeps the frame size.
TEST(RenderViewFit, WindowFitsTheDisplay) {
    const FitCase cases[] = {
        {{640, 1136}, {2560, 1440}, {640, 1136}},
        {{640, 1136}, {1920, 1050}, {544, 966}}, // 1050 × 0.92 = 966 high
        {{640, 1136}, {400, 2000}, {368, 653}},  // width-bound
        {{640, 1136}, {0, 0}, {640, 1136}},
    };
    for (const FitCase& c : cases) {
        Size got = RenderView::fitToDisplay(c.frame, c.usable);
        EXPECT_EQ(got, c.expected) << c.usable.width << " x " << c.usable.height << " gave "
                                   << got.width << " x " << got.height;
    }
}

} // namespace
