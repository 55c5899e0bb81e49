#include <SDL.h>

#include "RenderFixture.h"
#include "engine/RefPtr.h"
#include "engine/Renderer.h"
#include "engine/Scale9Sprite.h"
#include "engine/Transform.h"

namespace {

using engine::Color4B;
using engine::RefPtr;
using engine::Scale9Sprite;
using engine::Size;
using render_test::near;
using render_test::pixelAt;
using render_test::SurfacePtr;

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kYellow{255, 255, 0, 255};
constexpr Color4B kGrey{128, 128, 128, 255};
constexpr Color4B kWhite{255, 255, 255, 255};

struct NineCase {
    Size size;
    bool flipped;
    float corner; // expected drawn corner size in design units
    int windowScale = 1;
};

void PrintTo(const NineCase& c, std::ostream* os) {
    *os << c.size.width << " x " << c.size.height << (c.flipped ? " mirrored" : "") << " in a "
        << c.windowScale << "x window";
}

class Scale9SpriteTest : public render_test::RenderFixture,
                         public ::testing::WithParamInterface<NineCase> {};

// A 30 × 30 picture cut in thirds: four coloured 10 × 10 corners, grey edges, a white centre.
// Stretched to any size the corners stay 10 × 10 and in their places; below two corners'
// worth they shrink in proportion; mirrored, left and right corners swap. In a window three
// times the design size everything, corners included, is three times as many pixels.
TEST_P(Scale9SpriteTest, CornersKeepTheirSize) {
    const NineCase& c = GetParam();
    makeView(640 * c.windowScale, 1136 * c.windowScale);
    std::string path = render_test::writeImage(
        dir_, "nine.png", 30, 30,
        {{0, 0, 30, 30, kGrey}, {10, 10, 10, 10, kWhite}, {0, 0, 10, 10, kRed},
         {20, 0, 10, 10, kGreen}, {0, 20, 10, 10, kBlue}, {20, 20, 10, 10, kYellow}});
    RefPtr<Scale9Sprite> nine = Scale9Sprite::create(path);
    ASSERT_TRUE(nine);
    EXPECT_EQ(nine->getCapInsets(), engine::Rect(10, 10, 10, 10));
    EXPECT_EQ(nine->getOriginalSize(), Size(30, 30));
    nine->setAnchorPoint({0, 0});
    nine->setPosition(100, 100);
    nine->setPreferredSize(c.size);
    nine->setFlippedX(c.flipped);
    EXPECT_EQ(nine->getContentSize(), c.size);

    engine::Renderer& r = view_->getRenderer();
    r.beginFrame(Color4B{0, 0, 0, 255});
    nine->visit(r, engine::Transform::identity(), 255);
    r.endFrame();
    SurfacePtr frame(view_->capturePixels());
    ASSERT_TRUE(frame);

    // The middle of a whole design unit, counted from the node's bottom-left corner.
    const float s = static_cast<float>(c.windowScale);
    auto at = [&](float x, float y) {
        return pixelAt(frame.get(), static_cast<int>((100 + x + 0.5f) * s),
                       static_cast<int>((1136 - 100 - y - 0.5f) * s));
    };
    const float w = c.size.width;
    const float h = c.size.height;
    const float k = c.corner;
    Color4B topLeft = c.flipped ? kGreen : kRed;
    Color4B topRight = c.flipped ? kRed : kGreen;
    Color4B bottomLeft = c.flipped ? kYellow : kBlue;
    Color4B bottomRight = c.flipped ? kBlue : kYellow;
    // The outermost and the innermost pixel of every corner.
    EXPECT_TRUE(near(at(0, h - 1), topLeft));
    EXPECT_TRUE(near(at(k - 1, h - k), topLeft));
    EXPECT_TRUE(near(at(w - 1, h - 1), topRight));
    EXPECT_TRUE(near(at(w - k, h - k), topRight));
    EXPECT_TRUE(near(at(0, 0), bottomLeft));
    EXPECT_TRUE(near(at(k - 1, k - 1), bottomLeft));
    EXPECT_TRUE(near(at(w - 1, 0), bottomRight));
    EXPECT_TRUE(near(at(w - k, k - 1), bottomRight));
    if (w - 2 * k >= 4 && h - 2 * k >= 4) {
        // Just past the corners: the stretched edges, then the centre.
        EXPECT_TRUE(near(at(k + 1, h - 1), kGrey));
        EXPECT_TRUE(near(at(0, k + 1), kGrey));
        EXPECT_TRUE(near(at(w / 2, h / 2), kWhite));
    }
    // Nothing outside the content box.
    EXPECT_TRUE(near(at(w + 1, h / 2), Color4B{0, 0, 0, 255}));
    EXPECT_TRUE(near(at(w / 2, h + 1), Color4B{0, 0, 0, 255}));
}

INSTANTIATE_TEST_SUITE_P(Sizes, Scale9SpriteTest,
                         ::testing::Values(NineCase{{30, 30}, false, 10},   // 1×
                                           NineCase{{90, 90}, false, 10},   // 3×
                                           NineCase{{90, 90}, true, 10},    // 3× mirrored
                                           NineCase{{300, 40}, false, 10},  // a wide bubble
                                           NineCase{{12, 12}, false, 6},    // smaller than two corners
                                           NineCase{{30, 30}, false, 10, 3},
                                           NineCase{{90, 90}, true, 10, 3}));

// Changing the picture later (a chat bubble turning yellow when selected): the new image
// brings its own size and slicing; a missing one changes nothing.
using Scale9PictureTest = render_test::RenderFixture;

TEST_F(Scale9PictureTest, ChangesLikeANewSprite) {
    makeView(640, 1136);
    std::string small = render_test::writeImage(dir_, "small.png", 30, 30, {{0, 0, 30, 30, kRed}});
    std::string large = render_test::writeImage(dir_, "large.png", 60, 90, {{0, 0, 60, 90, kBlue}});
    RefPtr<Scale9Sprite> nine = Scale9Sprite::create(small);
    ASSERT_TRUE(nine);
    nine->setPreferredSize({300, 120});

    EXPECT_FALSE(nine->setTexture((dir_ / "none.png").string()));
    EXPECT_EQ(nine->getContentSize(), Size(300, 120));
    EXPECT_EQ(nine->getCapInsets(), engine::Rect(10, 10, 10, 10));

    ASSERT_TRUE(nine->setTexture(large));
    EXPECT_EQ(nine->getContentSize(), Size(60, 90));
    EXPECT_EQ(nine->getCapInsets(), engine::Rect(20, 30, 20, 30));
    ASSERT_TRUE(nine->setTexture(small, engine::Rect{5, 5, 20, 20}));
    EXPECT_EQ(nine->getCapInsets(), engine::Rect(5, 5, 20, 20));
}

} // namespace
