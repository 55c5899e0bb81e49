#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "Layer/ImageLayer.h"
#include "OverlayTestSupport.h"
#include "engine/FileUtils.h"
#include "engine/InputEvents.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace {

using engine::Vec2;
using overlaytest::OverlayFixture;

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A decoded PNG as 32-bit RGBA.
Surface load(const std::string& path)
{
    Surface raw(IMG_Load(path.c_str()));
    if (!raw) {
        return nullptr;
    }
    return Surface(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

SDL_Color pixel(const SDL_Surface* s, int x, int y)
{
    const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    return SDL_Color{p[0], p[1], p[2], p[3]};
}

class ImageLayerTest : public OverlayFixture {
protected:
    ImageLayer* open(const std::string& name)
    {
        auto* viewer = ImageLayer::create(name);
        show(viewer);
        return viewer;
    }
    engine::Sprite* picture() const
    {
        return dynamic_cast<engine::Sprite*>(harness_->find("overlay/illustration"));
    }
    // How far the picture's box reaches into the screen across and down (negative: apart).
    Vec2 overlapWithScreen() const
    {
        const engine::Sprite* p = picture();
        const float across = std::min(worldRight(p), 640.0f) - std::max(worldLeft(p), 0.0f);
        const float down = std::min(worldTop(p), 1136.0f) - std::max(worldBottom(p), 0.0f);
        return {across, down};
    }
    // Opaque pixels of the picture file whose block of `block` × `block` frame pixels, from
    // the picture's top-left corner on the frame, is not that pixel's colour.
    int offBlockPixels(const std::string& image, int block)
    {
        Surface source = load(engine::FileUtils::getInstance().fullPathForFilename(image));
        const std::string shot = harness_->writablePath() + "frame.png";
        EXPECT_TRUE(harness_->screenshot(shot));
        Surface frame = load(shot);
        if (!source || !frame) {
            ADD_FAILURE() << "cannot read the pictures";
            return -1;
        }
        const float scale = static_cast<float>(frame->w) / 640.0f;
        const int left = static_cast<int>(std::lround(worldLeft(picture()) * scale));
        const int top = static_cast<int>(std::lround((1136 - worldTop(picture())) * scale));
        int wrong = 0;
        for (int y = 0; y < source->h; ++y) {
            for (int x = 0; x < source->w; ++x) {
                const SDL_Color want = pixel(source.get(), x, y);
                if (want.a != 255) {
                    continue;
                }
                for (int dy = 0; dy < block; ++dy) {
                    for (int dx = 0; dx < block; ++dx) {
                        const SDL_Color got = pixel(frame.get(), left + x * block + dx, top + y * block + dy);
                        if (std::abs(got.r - want.r) > 2 || std::abs(got.g - want.g) > 2 ||
                            std::abs(got.b - want.b) > 2) {
                            ++wrong;
                        }
                    }
                }
            }
        }
        return wrong;
    }
    void wheel(float steps, Vec2 at = {320, 568}) { engine::dispatchMouseWheel(steps, at); }
    void key(engine::Key k) { engine::dispatchKeyPress(k); }
};

TEST_F(ImageLayerTest, ShowsThePictureOfTheRowOrThePlaceholderAtItsOwnSize)
{
    struct Case {
        std::string name;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"ill_012.png", "image/illust/ill_012.png"},
        {"ill_060.png", "image/illust/ill_060.png"},
        {"no_such_picture.png", "image/play/stamp_no.png"},
        {"", "image/play/stamp_no.png"},
    };
    for (const Case& c : cases) {
        ImageLayer* viewer = open(c.name);
        ASSERT_NE(picture(), nullptr) << c.name;
        EXPECT_TRUE(shows(picture(), c.shown)) << c.name;
        EXPECT_EQ(viewer->getColor(), (engine::Color3B{0, 0, 0}));
        EXPECT_EQ(viewer->getOpacity(), 200);
        EXPECT_EQ(worldCentre(picture()), (Vec2{320, 568})) << c.name;
        EXPECT_FLOAT_EQ(picture()->getScale(), 1.0f) << c.name;
        const engine::Texture* texture = picture()->getTexture();
        EXPECT_EQ(picture()->getContentSize(),
                  (engine::Size{static_cast<float>(texture->getPixelsWide()),
                                static_cast<float>(texture->getPixelsHigh())}))
            << c.name << ": the whole picture file, one pixel per design unit";
        EXPECT_TRUE(callsTo("showRectangle").empty());
    }
}

// At a double-size frame the picture keeps its own size on screen, drawn from the whole file:
// every image pixel is a sharp 2 × 2 block, also after a pan by a fraction of a pixel. At the
// design size it is drawn one to one.
TEST_F(ImageLayerTest, ThePictureIsDrawnSharpAtTheOutputScale)
{
    struct Case {
        int frameWidth, frameHeight;
        int block;
    };
    for (const Case c : {Case{1280, 2272, 2}, Case{640, 1136, 1}}) {
        engine::testing::HarnessOptions options;
        options.frameWidth = c.frameWidth;
        options.frameHeight = c.frameHeight;
        restart(options);
        open("ill_012.png");
        const engine::Texture* texture = picture()->getTexture();
        Surface file = load(engine::FileUtils::getInstance().fullPathForFilename("image/illust/ill_012.png"));
        ASSERT_TRUE(texture && file);
        EXPECT_EQ(texture->getPixelsWide(), file->w);
        EXPECT_EQ(texture->getPixelsHigh(), file->h);
        const float drawnPixels = (worldRight(picture()) - worldLeft(picture())) * static_cast<float>(c.block);
        EXPECT_FLOAT_EQ(drawnPixels, static_cast<float>(c.block * texture->getPixelsWide()));
        EXPECT_EQ(offBlockPixels("image/illust/ill_012.png", c.block), 0) << c.frameWidth;

        const Vec2 centre = worldCentre(picture());
        harness_->drag(centre, centre + Vec2{0.25f, 0.25f}, 0.1);
        EXPECT_NE(worldCentre(picture()), centre);
        EXPECT_EQ(offBlockPixels("image/illust/ill_012.png", c.block), 0) << c.frameWidth << " after a pan";
    }
}

// The viewer closes at the start of a touch off the picture; touches on it (its edge included)
// leave it open, and neither reaches the screen below.
TEST_F(ImageLayerTest, ATouchOffThePictureClosesItAndNoTouchGoesThrough)
{
    open("ill_012.png");
    const engine::Sprite* p = picture();
    for (Vec2 inside : {worldCentre(p), Vec2{worldLeft(p), worldTop(p)}, Vec2{worldRight(p) - 1, worldBottom(p) + 1}}) {
        harness_->tap(inside);
        EXPECT_NE(harness_->find("overlay"), nullptr) << inside.x << "," << inside.y;
    }
    EXPECT_TRUE(ran_.empty());

    const Vec2 outside{320, worldTop(p) + 20};
    harness_->press(outside);
    EXPECT_EQ(harness_->find("overlay"), nullptr) << "closed as the touch starts";
    harness_->release(outside);
    harness_->stepFrames(2);
    EXPECT_TRUE(ran_.empty()) << "the closing touch does not reach below";

    // A wheel turned or a key pressed after the viewer has gone reaches nothing.
    wheel(1);
    key(engine::Key::Plus);
    harness_->tap(Vec2{320, 568});
    EXPECT_EQ(ran_, (std::vector<std::string>{"below"}));
}

// One table of wheel notches and key presses at the design size and at a double-size frame:
// the scale steps through quarter output pixels up to one, then whole output pixels, between
// half and four times the picture's own size.
TEST_F(ImageLayerTest, ZoomStepsStayWithinBounds)
{
    enum Input { WHEEL, PLUS, MINUS };
    struct Step {
        Input input;
        float notches;
        float scale;
    };
    struct Case {
        int frameWidth, frameHeight;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {640, 1136,
         {{WHEEL, 1, 2}, {WHEEL, 1, 3}, {PLUS, 0, 4}, {WHEEL, 3, 4}, {PLUS, 0, 4}, {MINUS, 0, 3},
          {WHEEL, -2, 1}, {MINUS, 0, 0.75f}, {WHEEL, -5, 0.5f}, {MINUS, 0, 0.5f},
          {WHEEL, 0.5f, 0.5f}, {WHEEL, 0.5f, 0.75f}, {WHEEL, 0.25f, 0.75f}, {WHEEL, -0.25f, 0.75f}}},
        {1280, 2272,
         {{MINUS, 0, 0.5f}, {MINUS, 0, 0.5f}, {PLUS, 0, 1}, {PLUS, 0, 1.5f}, {WHEEL, 10, 4},
          {PLUS, 0, 4}, {WHEEL, -1, 3.5f}}},
    };
    for (const Case& c : cases) {
        engine::testing::HarnessOptions options;
        options.frameWidth = c.frameWidth;
        options.frameHeight = c.frameHeight;
        restart(options);
        open("ill_012.png");
        EXPECT_FLOAT_EQ(picture()->getScale(), 1.0f);
        int i = 0;
        for (const Step& step : c.steps) {
            if (step.input == WHEEL) {
                wheel(step.notches);
            } else {
                key(step.input == PLUS ? engine::Key::Plus : engine::Key::Minus);
            }
            EXPECT_FLOAT_EQ(picture()->getScale(), step.scale) << c.frameWidth << " wide, step " << i;
            EXPECT_EQ(worldCentre(picture()), (Vec2{320, 568})) << "zoomed about the centre, step " << i;
            ++i;
        }
    }

    // The wheel zooms about the pointer: the picture's point under it stays under it.
    restart();
    open("ill_012.png");
    const Vec2 pointer{300, 600};
    const Vec2 before = picture()->convertToNodeSpace(pointer);
    wheel(1, pointer);
    EXPECT_FLOAT_EQ(picture()->getScale(), 2.0f);
    const Vec2 after = picture()->convertToNodeSpace(pointer);
    EXPECT_NEAR(after.x, before.x, 0.01f);
    EXPECT_NEAR(after.y, before.y, 0.01f);
}

// However far the picture is dragged or zoomed off, at least 100 design units of it stay on
// the screen across and down, and it can be dragged back.
TEST_F(ImageLayerTest, PanningNeverLosesThePicture)
{
    open("ill_012.png");
    const std::vector<Vec2> drags = {{2000, 0}, {-4000, 0}, {0, 3000}, {0, -6000}, {1500, 1500}, {-1500, -1500}};
    for (float scale : {1.0f, 4.0f, 0.5f}) {
        while (picture()->getScale() < scale) {
            key(engine::Key::Plus);
        }
        while (picture()->getScale() > scale) {
            key(engine::Key::Minus);
        }
        for (const Vec2& drag : drags) {
            const Vec2 from = worldCentre(picture());
            const Vec2 start{std::clamp(from.x, 60.0f, 580.0f), std::clamp(from.y, 60.0f, 1076.0f)};
            ASSERT_TRUE(picture()->getBoundingBox().containsPoint(
                harness_->find("overlay")->convertToNodeSpace(start)));
            harness_->drag(start, start + drag, 0.2);
            const Vec2 overlap = overlapWithScreen();
            EXPECT_GE(overlap.x, 100 - 0.01f) << "scale " << scale << ", drag " << drag.x << "," << drag.y;
            EXPECT_GE(overlap.y, 100 - 0.01f) << "scale " << scale << ", drag " << drag.x << "," << drag.y;
            ASSERT_NE(harness_->find("overlay"), nullptr) << "a drag on the picture never closes it";
        }
        // Zooming out about a far corner keeps it on screen as well.
        wheel(-1, Vec2{0, 0});
        EXPECT_GE(overlapWithScreen().x, 100 - 0.01f);
        EXPECT_GE(overlapWithScreen().y, 100 - 0.01f);
    }
    EXPECT_TRUE(ran_.empty());
}

} // namespace
