#include <fstream>

#include <SDL.h>

#include "RenderFixture.h"
#include "engine/AutoreleasePool.h"
#include "engine/RefPtr.h"
#include "engine/Renderer.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "engine/Transform.h"

namespace {

using engine::Color3B;
using engine::Color4B;
using engine::RefPtr;
using engine::Sprite;
using render_test::near;
using render_test::pixelAt;
using render_test::SurfacePtr;

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};

class SpriteTest : public render_test::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // 20 × 10: left half red, right half blue.
        image_ = render_test::writeImage(dir_, "halves.png", 20, 10,
                                         {{0, 0, 10, 10, kRed}, {10, 0, 10, 10, kBlue}});
        other_ = render_test::writeImage(dir_, "other.png", 8, 4, {{0, 0, 8, 4, kBlue}});
    }

    // Draws one node as the whole frame and returns the frame.
    SurfacePtr drawFrame(engine::Node* node) {
        engine::Renderer& r = view_->getRenderer();
        r.beginFrame(kBlack);
        node->visit(r, engine::Transform::identity(), 255);
        r.endFrame();
        return SurfacePtr(view_->capturePixels());
    }

    std::string image_;
    std::string other_;
};

struct SpriteCase {
    const char* name;
    int frameW, frameH;
    bool flipped;
    float scaleX;
    uint8_t opacity;
    Color3B tint;
    Color4B left, right;
};

// Names the case in test names (a stable one, not the bytes of the pointer).
void PrintTo(const SpriteCase& c, std::ostream* os) { *os << c.name; }

class SpritePixelsTest : public SpriteTest, public ::testing::WithParamInterface<SpriteCase> {};

// A 20 × 10 sprite centred at (100, 200): its left half covers x 90-100, its right half
// x 100-110, y 195-205 in design units, whatever the window scale.
TEST_P(SpritePixelsTest, PixelsLandWhereTheNodeSaysWithFlipOpacityAndTint) {
    const SpriteCase& c = GetParam();
    makeView(c.frameW, c.frameH);
    RefPtr<Sprite> sprite = Sprite::create(image_);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getContentSize(), engine::Size(20, 10));
    sprite->setPosition(100, 200);
    sprite->setFlippedX(c.flipped);
    sprite->setScaleX(c.scaleX);
    sprite->setOpacity(c.opacity);
    sprite->setColor(c.tint);
    SurfacePtr frame = drawFrame(sprite.get());
    ASSERT_TRUE(frame);

    float s = view_->getScale();
    auto at = [&](float x, float y) {
        return pixelAt(frame.get(), static_cast<int>(x * s), static_cast<int>((1136 - y) * s));
    };
    EXPECT_TRUE(near(at(93, 200), c.left)) << c.name;
    EXPECT_TRUE(near(at(107, 200), c.right)) << c.name;
    EXPECT_TRUE(near(at(100 - 20, 200), kBlack)) << c.name;
    EXPECT_TRUE(near(at(100, 207), kBlack)) << c.name;
    EXPECT_TRUE(near(at(100, 193), kBlack)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpritePixelsTest,
    ::testing::Values(
        SpriteCase{"plain", 640, 1136, false, 1, 255, Color3B::white(), kRed, kBlue},
        SpriteCase{"flippedX", 640, 1136, true, 1, 255, Color3B::white(), kBlue, kRed},
        SpriteCase{"negative x scale", 640, 1136, false, -1, 255, Color3B::white(), kBlue, kRed},
        SpriteCase{"flip and negative scale cancel", 640, 1136, true, -1, 255, Color3B::white(),
                   kRed, kBlue},
        SpriteCase{"half opacity over black", 640, 1136, false, 1, 128, Color3B::white(),
                   {128, 0, 0, 255}, {0, 0, 128, 255}},
        SpriteCase{"tint multiplies", 640, 1136, false, 1, 255, Color3B{128, 255, 0},
                   {128, 0, 0, 255}, kBlack},
        SpriteCase{"half-size window", 320, 568, false, 1, 255, Color3B::white(), kRed, kBlue},
        SpriteCase{"double-size window", 1280, 2272, true, 1, 255, Color3B::white(), kBlue,
                   kRed}));

// A missing or undecodable picture makes creation fail, so callers can fall back; a failed
// picture change leaves the sprite as it was.
TEST_F(SpriteTest, MissingImagesGiveNullAndLeaveSpritesUnchanged) {
    makeView(640, 1136);
    std::string garbage = (dir_ / "garbage.png").string();
    std::ofstream(garbage) << "not a picture";
    std::string missing = (dir_ / "missing.png").string();

    for (const std::string& bad : {missing, garbage, std::string("image/none/such.png"),
                                   std::string()}) {
        EXPECT_EQ(Sprite::create(bad), nullptr) << bad;
        EXPECT_EQ(engine::Scale9Sprite::create(bad), nullptr) << bad;
        EXPECT_EQ(engine::TextureCache::getInstance()->addImage(bad), nullptr) << bad;
    }
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);

    RefPtr<Sprite> sprite = Sprite::create(image_);
    ASSERT_TRUE(sprite);
    engine::Texture* before = sprite->getTexture();
    EXPECT_FALSE(sprite->setTexture(missing));
    EXPECT_EQ(sprite->getTexture(), before);
    EXPECT_EQ(sprite->getContentSize(), engine::Size(20, 10));

    // A later change to an existing picture takes the new picture's size.
    EXPECT_TRUE(sprite->setTexture(other_));
    EXPECT_EQ(sprite->getContentSize(), engine::Size(8, 4));
    RefPtr<Sprite> shared = Sprite::createWithTexture(sprite->getTexture());
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->getContentSize(), engine::Size(8, 4));
}

// One decode per file: sprites of the same picture share its texture.
TEST_F(SpriteTest, TheCacheDecodesEachPictureOnce) {
    makeView(640, 1136);
    auto* cache = engine::TextureCache::getInstance();
    std::size_t loads = cache->getLoadCount();
    RefPtr<Sprite> a = Sprite::create(image_);
    RefPtr<Sprite> b = Sprite::create(image_);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->getTexture(), b->getTexture());
    EXPECT_EQ(cache->getLoadCount(), loads + 1);
    EXPECT_EQ(cache->getTextureForKey(image_), a->getTexture());
}

// A sprite may hold a texture after the view that made it has gone (a node cached across a
// test's views): letting go of it then must not touch the dead renderer, and the cache loads
// the picture again for the next view. AddressSanitizer watches this one.
TEST_F(SpriteTest, TexturesOutlivingTheirViewAreSafe) {
    makeView(640, 1136);
    RefPtr<Sprite> survivor = Sprite::create(image_);
    ASSERT_TRUE(survivor);
    engine::AutoreleasePool::current().drain();

    makeView(640, 1136); // the first view and its renderer are destroyed here
    survivor->setPosition(100, 200);
    SurfacePtr stale = drawFrame(survivor.get());
    EXPECT_EQ(view_->getRenderer().getDrawCallCount(), 0); // nothing drawn from a dead renderer
    ASSERT_TRUE(survivor->setTexture(image_));
    SurfacePtr fresh = drawFrame(survivor.get());
    EXPECT_EQ(view_->getRenderer().getDrawCallCount(), 1);
    EXPECT_TRUE(near(pixelAt(fresh.get(), 93, 1136 - 200), kRed));
    survivor.reset();
}

} // namespace
