// Renders the engine sample screen (a sprite, a nine-slice bubble around a wrapped Japanese
// label, a button and a colour layer at alpha 200) to build/engine_sample.png, to be looked at,
// and checks the composition it is made of.

#include <cmath>
#include <filesystem>

#include <SDL.h>
#include <SDL_image.h>

#include "RenderFixture.h"
#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Scale9Sprite.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/testing/Harness.h"

namespace {

using engine::Color4B;
using render_test::near;
using render_test::pixelAt;
using render_test::SurfacePtr;

// A rounded rectangle with a border, antialiased by coverage; `radius` 0 gives a disc-free
// square, radius = size / 2 a circle.
std::string writeRounded(const std::filesystem::path& dir, const std::string& name, int w, int h,
                         float radius, float border, Color4B fill, Color4B edge) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Distance outside the rounded shape (negative inside).
            const float halfW = static_cast<float>(w) / 2.0f;
            const float halfH = static_cast<float>(h) / 2.0f;
            float qx = std::max(std::abs(static_cast<float>(x) + 0.5f - halfW) - (halfW - radius), 0.0f);
            float qy = std::max(std::abs(static_cast<float>(y) + 0.5f - halfH) - (halfH - radius), 0.0f);
            float d = std::sqrt(qx * qx + qy * qy) - radius;
            float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
            Color4B c = d > -border ? edge : fill;
            auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = static_cast<uint8_t>(c.a * coverage);
        }
    }
    std::string path = (dir / name).string();
    EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
    return path;
}

struct SampleCase {
    int frameW, frameH;
    const char* file;
};

// Names the case in test names (a stable one, not the bytes of the pointer).
void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.frameW << " x " << c.frameH; }

class EngineSample : public ::testing::TestWithParam<SampleCase> {};

// At the design size, and in a larger letterboxed window where the text must be rasterised at
// the window's scale to stay sharp.
TEST_P(EngineSample, RendersTheSampleScreen) {
    const SampleCase& c = GetParam();
    engine::testing::HarnessOptions options;
    options.frameWidth = c.frameW;
    options.frameHeight = c.frameH;
    engine::testing::Harness harness(options);
    const std::filesystem::path dir = harness.writablePath();
    std::string icon = writeRounded(dir, "icon.png", 120, 120, 60, 6, {250, 200, 120, 255},
                                    {120, 70, 40, 255});
    std::string bubble = writeRounded(dir, "bubble.png", 60, 60, 22, 3, {255, 255, 255, 255},
                                      {150, 160, 175, 255});
    std::string buttonUp = writeRounded(dir, "button.png", 240, 80, 40, 4, {90, 190, 110, 255},
                                        {40, 120, 60, 255});
    std::string buttonDown = writeRounded(dir, "button_on.png", 240, 80, 40, 4,
                                          {60, 150, 80, 255}, {30, 90, 45, 255});

    engine::Scene* scene = engine::Scene::create();
    const Color4B background{120, 170, 230, 255};
    scene->addChild(engine::LayerColor::create(background));

    engine::Sprite* face = engine::Sprite::create(icon);
    ASSERT_TRUE(face);
    face->setPosition(100, 940);
    scene->addChild(face);

    // The bubble grows around its wrapped text, like a chat message.
    engine::Label* text = engine::Label::createWithSystemFont(
        "きのうの夜、最後に部屋を出たのは誰？レシートの時刻は二十二時十五分。駅前の店はもう閉まっていたはず。",
        "", 28, engine::Size{380, 0});
    ASSERT_TRUE(text);
    text->setTextColor({30, 30, 30, 255});
    engine::Size textSize = text->getContentSize();
    EXPECT_LE(textSize.width, 380);
    EXPECT_GE(text->getLineCount(), 3);
    engine::Scale9Sprite* frame = engine::Scale9Sprite::create(bubble, engine::Rect{24, 24, 12, 12});
    ASSERT_TRUE(frame);
    frame->setPreferredSize({textSize.width + 48, textSize.height + 40});
    frame->setAnchorPoint({0, 1});
    frame->setPosition(180, 1000);
    text->setAnchorPoint({0.5f, 0.5f});
    text->setPosition(frame->getContentSize().center());
    frame->addChild(text);
    scene->addChild(frame);

    engine::Button* button = engine::Button::create(buttonUp, buttonDown);
    ASSERT_TRUE(button);
    button->setPosition(320, 740);
    engine::Label* caption = engine::Label::createWithSystemFont("次へ進む", "", 32);
    caption->setAnchorPoint({0.5f, 0.5f});
    caption->setPosition(button->getContentSize().center());
    button->addChild(caption);
    scene->addChild(button);

    // A second face straddles the dimmer's edge: half of it is dimmed.
    engine::Sprite* under = engine::Sprite::create(icon);
    under->setPosition(320, 620);
    scene->addChild(under);

    // The dimmer covers the lower part; its own children are not dimmed.
    engine::LayerColor* dim = engine::LayerColor::create(Color4B{0, 0, 0, 200}, 640, 620);
    engine::Label* note = engine::Label::createWithSystemFont(
        "カラーレイヤー（不透明度200）の上の文字", "", 26, engine::Size{560, 0},
        engine::TextHAlignment::CENTER);
    note->setAnchorPoint({0.5f, 0.5f});
    note->setPosition(320, 300);
    dim->addChild(note);
    scene->addChild(dim);

    harness.runScene(scene);
    const std::string out = std::string(TM_BINARY_DIR) + "/" + c.file;
    ASSERT_TRUE(harness.screenshot(out));
    if (c.frameW != 640 || c.frameH != 1136) {
        return; // the pixel checks below are in design pixels
    }

    SurfacePtr loaded(IMG_Load(out.c_str()));
    ASSERT_TRUE(loaded);
    SurfacePtr png(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    ASSERT_EQ(png->w, 640);
    ASSERT_EQ(png->h, 1136);
    auto at = [&](int x, int y) { return pixelAt(png.get(), x, 1135 - y); };
    // Background above the dimmer; background at 55/255 below it.
    EXPECT_TRUE(near(at(600, 1100), background));
    EXPECT_TRUE(near(at(600, 100), {26, 37, 50, 255}, 4));
    // The sprite's fill, the bubble's white inside, clear of the text.
    EXPECT_TRUE(near(at(100, 940), {250, 200, 120, 255}));
    EXPECT_TRUE(near(at(190, 1000 - 14), {255, 255, 255, 255}));
}

INSTANTIATE_TEST_SUITE_P(Frames, EngineSample,
                         ::testing::Values(SampleCase{640, 1136, "engine_sample.png"},
                                           SampleCase{1000, 1704, "engine_sample_scaled.png"}));

} // namespace
