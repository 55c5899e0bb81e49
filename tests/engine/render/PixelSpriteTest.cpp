// A picture magnified by a whole number is drawn as sharp blocks on whole output pixels; at
// any other scale it draws as a plain sprite, and other sprites of the same picture stay smooth.
#include <cmath>
#include <vector>

#include <SDL.h>

#include "RenderFixture.h"
#include "engine/PixelSprite.h"
#include "engine/RefPtr.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/Transform.h"

namespace {

using engine::Color4B;
using engine::RefPtr;
using render_test::near;
using render_test::pixelAt;
using render_test::SurfacePtr;

constexpr int kSide = 4;
constexpr Color4B kBlack{0, 0, 0, 255};

// Sixteen different opaque colours, one per image pixel, so that any blending shows.
Color4B texel(int x, int y) {
    return Color4B{static_cast<uint8_t>(40 + 60 * x), static_cast<uint8_t>(40 + 60 * y),
                   static_cast<uint8_t>(255 - 50 * (x + y)), 255};
}

class PixelSpriteTest : public render_test::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        std::vector<render_test::Block> blocks;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                blocks.push_back({x, y, 1, 1, texel(x, y)});
            }
        }
        image_ = render_test::writeImage(dir_, "grid.png", kSide, kSide, blocks);
    }

    SurfacePtr drawFrame(engine::Node* node) {
        engine::Renderer& r = view_->getRenderer();
        r.beginFrame(kBlack);
        node->visit(r, engine::Transform::identity(), 255);
        r.endFrame();
        return SurfacePtr(view_->capturePixels());
    }

    // Pixels of the frame's picture area that are not their image pixel's colour, for blocks
    // of `block` output pixels starting at output pixel (left, top).
    static int offBlockPixels(SDL_Surface* frame, int left, int top, int block) {
        int wrong = 0;
        for (int y = 0; y < kSide * block; ++y) {
            for (int x = 0; x < kSide * block; ++x) {
                if (!near(pixelAt(frame, left + x, top + y), texel(x / block, y / block), 1)) {
                    ++wrong;
                }
            }
        }
        return wrong;
    }

    std::string image_;
};

struct BlockCase {
    const char* name;
    int frameWidth, frameHeight;
    float scale;
    int block; // output pixels per image pixel
};

// The picture's centre sits a quarter of a design unit off the pixel grid, so that only a
// picture moved onto whole pixels has blocks of equal size.
TEST_F(PixelSpriteTest, WholeMagnificationsDrawEveryImagePixelAsOneSharpBlock) {
    const std::vector<BlockCase> cases = {
        {"double-size frame", 1280, 2272, 1.0f, 2},
        {"design-size frame, scale 3", 640, 1136, 3.0f, 3},
        {"double-size frame, scale 1.5", 1280, 2272, 1.5f, 3},
    };
    for (const BlockCase& c : cases) {
        makeView(c.frameWidth, c.frameHeight);
        const float pixelScale = view_->getScale();
        RefPtr<engine::PixelSprite> sprite = engine::PixelSprite::create(image_);
        ASSERT_TRUE(sprite) << c.name;
        sprite->setScale(c.scale);
        sprite->setPosition(100.25f, 200.25f);
        SurfacePtr frame = drawFrame(sprite.get());
        const float half = kSide * c.scale / 2;
        const int left = static_cast<int>(std::lround((100.25f - half) * pixelScale));
        const int top = static_cast<int>(std::lround((1136 - 200.25f - half) * pixelScale));
        EXPECT_EQ(offBlockPixels(frame.get(), left, top, c.block), 0) << c.name;
        // Nothing spills past the last block.
        EXPECT_TRUE(near(pixelAt(frame.get(), left + kSide * c.block, top), kBlack, 1)) << c.name;
        EXPECT_TRUE(near(pixelAt(frame.get(), left, top + kSide * c.block), kBlack, 1)) << c.name;
    }
}

// Below 2 or between whole numbers there is no block to keep: the picture is drawn exactly as a
// sprite draws it. A sprite sharing the texture, drawn after, is still smoothed.
TEST_F(PixelSpriteTest, OtherScalesAndOtherSpritesDrawAsSpritesDo) {
    makeView(1280, 2272);
    for (float scale : {0.5f, 0.75f, 1.25f}) {
        RefPtr<engine::PixelSprite> sharp = engine::PixelSprite::create(image_);
        RefPtr<engine::Sprite> plain = engine::Sprite::create(image_);
        ASSERT_TRUE(sharp && plain);
        for (engine::Sprite* s : {static_cast<engine::Sprite*>(sharp.get()), plain.get()}) {
            s->setScale(scale);
            s->setPosition(100, 200);
        }
        SurfacePtr a = drawFrame(sharp.get());
        SurfacePtr b = drawFrame(plain.get());
        int differing = 0;
        for (int y = 0; y < a->h; y += 1) {
            for (int x = 180; x < 220; ++x) {
                if (!near(pixelAt(a.get(), x, y), pixelAt(b.get(), x, y), 0)) {
                    ++differing;
                }
            }
        }
        EXPECT_EQ(differing, 0) << "scale " << scale;
    }

    // Magnified by 2 after a sharp draw of the same picture: blended, not blocks.
    RefPtr<engine::PixelSprite> sharp = engine::PixelSprite::create(image_);
    RefPtr<engine::Sprite> plain = engine::Sprite::create(image_);
    sharp->setPosition(100, 200);
    plain->setPosition(100, 200);
    drawFrame(sharp.get());
    SurfacePtr smooth = drawFrame(plain.get());
    EXPECT_GT(offBlockPixels(smooth.get(), 2 * 98, 2 * (1136 - 202), 2), 0);
}

} // namespace
