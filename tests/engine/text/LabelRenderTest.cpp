// Labels on screen: where the ink lands for each alignment, the text colour, the rasterised
// picture kept while nothing about the text changes, and sharp text in a scaled window.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/RenderView.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Texture.h"
#include "engine/testing/Harness.h"

namespace {

using engine::Color3B;
using engine::Color4B;
using engine::Director;
using engine::Label;
using engine::LayerColor;
using engine::Rect;
using engine::Scene;
using engine::Size;
using engine::TextHAlignment;
using engine::TextVAlignment;
using engine::Vec2;
using engine::testing::Harness;

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Draws the frame now and reads it back (RGBA bytes, top row first).
Surface capture() {
    Director::getInstance()->drawScene();
    return Surface(Director::getInstance()->getRenderView()->capturePixels());
}

const uint8_t* pixel(const Surface& s, int x, int y) {
    return static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
}

// The bounding box, in design units (y up, 640 × 1136 frame), of pixels clearly darker than
// the white background. Empty when there are none.
Rect inkBounds(const Surface& s) {
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            const uint8_t* p = pixel(s, x, y);
            if (p[0] + p[1] + p[2] < 3 * 160) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) {
        return {};
    }
    return Rect{static_cast<float>(x0), static_cast<float>(s->h - 1 - y1),
                static_cast<float>(x1 - x0 + 1), static_cast<float>(y1 - y0 + 1)};
}

// A white screen with one label whose box has its bottom-left corner at (20, 400).
Label* showOnWhite(Harness& harness, Label* label) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B{255, 255, 255, 255}));
    label->setAnchorPoint(Vec2{0, 0});
    label->setPosition(Vec2{20, 400});
    scene->addChild(label);
    harness.runScene(scene);
    return label;
}

// Each case is made with one alignment, then given another vertical alignment in place: the
// label must be drawn anew, not keep the picture of the first.
TEST(LabelRenderTest, InkLandsWhereTheAlignmentPutsIt) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        TextVAlignment changedTo;
    };
    const Case cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, TextVAlignment::BOTTOM},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, TextVAlignment::TOP},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, TextVAlignment::CENTER},
    };
    const Rect box{20, 400, 600, 300};
    auto expectInk = [&](TextHAlignment h, TextVAlignment v) {
        Surface frame = capture();
        Rect ink = inkBounds(frame);
        ASSERT_GT(ink.size.width, 100) << "text is drawn";
        EXPECT_GE(ink.getMinX(), box.getMinX());
        EXPECT_LE(ink.getMaxX(), box.getMaxX());
        EXPECT_GE(ink.getMinY(), box.getMinY());
        EXPECT_LE(ink.getMaxY(), box.getMaxY());
        const float slack = 16; // side bearings and the space above and below the glyphs
        switch (h) {
        case TextHAlignment::LEFT: EXPECT_NEAR(ink.getMinX(), box.getMinX(), slack); break;
        case TextHAlignment::CENTER: EXPECT_NEAR(ink.getMidX(), box.getMidX(), slack); break;
        case TextHAlignment::RIGHT: EXPECT_NEAR(ink.getMaxX(), box.getMaxX(), slack); break;
        }
        switch (v) {
        case TextVAlignment::TOP: EXPECT_NEAR(ink.getMaxY(), box.getMaxY(), slack); break;
        case TextVAlignment::CENTER: EXPECT_NEAR(ink.getMidY(), box.getMidY(), slack); break;
        case TextVAlignment::BOTTOM: EXPECT_NEAR(ink.getMinY(), box.getMinY(), slack); break;
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("case " + std::to_string(&c - cases));
        Harness harness;
        Label* label = showOnWhite(
            harness, Label::createWithSystemFont("右左中央", "", 40, box.size, c.h, c.v));
        label->setTextColor(Color4B{0, 0, 0, 255});
        expectInk(c.h, c.v);
        label->setVerticalAlignment(c.changedTo);
        SCOPED_TRACE("vertical alignment changed");
        expectInk(c.h, c.changedTo);
    }
}

TEST(LabelRenderTest, TextColourAndOpacityTintTheInk) {
    Harness harness;
    Label* label = showOnWhite(harness, Label::createWithSystemFont("■■■■", "", 60));
    label->setTextColor(Color4B{200, 0, 0, 255});
    Surface red = capture();
    Rect ink = inkBounds(red);
    ASSERT_GT(ink.size.width, 0);
    // The middle of the first square, fully covered.
    int x = static_cast<int>(ink.getMinX() + 10);
    int y = static_cast<int>(1136 - ink.getMidY());
    const uint8_t* p = pixel(red, x, y);
    EXPECT_NEAR(p[0], 200, 4);
    EXPECT_NEAR(p[1], 0, 4);
    EXPECT_NEAR(p[2], 0, 4);

    // The glyphs carry their colour: a new text colour, or a tint of the node, must not leave
    // the old picture on screen.
    label->setTextColor(Color4B{0, 0, 200, 255});
    Surface blue = capture();
    p = pixel(blue, x, y);
    EXPECT_NEAR(p[0], 0, 4);
    EXPECT_NEAR(p[2], 200, 4);
    label->setColor(Color3B{0, 255, 128});
    Surface tinted = capture();
    p = pixel(tinted, x, y);
    EXPECT_NEAR(p[0], 0, 4);
    EXPECT_NEAR(p[2], 100, 4);

    label->setOpacity(0);
    Surface hidden = capture();
    EXPECT_EQ(inkBounds(hidden).size.width, 0) << "a fully faded label leaves no ink";
}

TEST(LabelRenderTest, UnchangedLabelIsNotRasterisedAgain) {
    Harness harness;
    Label* label = showOnWhite(harness, Label::createWithSystemFont("キャッシュ", "", 26));
    capture();
    const auto afterFirst = Label::getRasterizationCount();

    struct Step {
        const char* what;
        std::function<void()> change;
        int rasterisations;
    };
    const Step steps[] = {
        {"nothing", [] {}, 0},
        {"position", [&] { label->setPosition(Vec2{30, 500}); }, 0},
        {"opacity", [&] { label->setOpacity(128); }, 0},
        {"alpha of the text colour", [&] { label->setTextColor(Color4B{255, 255, 255, 128}); }, 0},
        // The glyphs are rasterised in their colour.
        {"colour", [&] { label->setTextColor(Color4B{10, 20, 30, 255}); }, 1},
        {"node tint", [&] { label->setColor(Color3B{200, 200, 200}); }, 1},
        {"same text", [&] { label->setString("キャッシュ"); }, 0},
        {"new text", [&] { label->setString("別の文字"); }, 1},
        {"font size", [&] { label->setSystemFontSize(30); }, 1},
        {"alignment", [&] { label->setAlignment(TextHAlignment::RIGHT); }, 1},
        {"width", [&] { label->setWidth(200); }, 1},
    };
    auto before = afterFirst;
    for (const Step& step : steps) {
        step.change();
        capture();
        capture();
        EXPECT_EQ(Label::getRasterizationCount() - before,
                  static_cast<std::uint64_t>(step.rasterisations))
            << step.what;
        before = Label::getRasterizationCount();
    }
}

TEST(LabelRenderTest, TextIsRasterisedAtTheOutputScale) {
    engine::testing::HarnessOptions doubled;
    doubled.frameWidth = 1280;
    doubled.frameHeight = 2272;
    Harness harness(doubled);
    Label* label = showOnWhite(harness, Label::createWithSystemFont("くっきり", "", 26));
    capture();
    ASSERT_NE(label->getTexture(), nullptr);
    EXPECT_FLOAT_EQ(label->getTexture()->getPixelsPerUnit(), 2.0f);
    EXPECT_NEAR(label->getTexture()->getPixelsWide(), 2 * label->getContentSize().width, 2);
    EXPECT_NEAR(label->getTexture()->getContentSize().height, label->getContentSize().height, 1);

    // The output scale drops (as when a window is made smaller): the next draw rasterises
    // again at the new scale.
    auto before = Label::getRasterizationCount();
    Director::getInstance()->getRenderView()->getRenderer().setViewport(1.0f, 0, 0, 1280, 2272,
                                                                         1136);
    capture();
    EXPECT_EQ(Label::getRasterizationCount() - before, 1u);
    EXPECT_FLOAT_EQ(label->getTexture()->getPixelsPerUnit(), 1.0f);
}

// Remote content once carried a 300 000-character title: a label must never ask the renderer
// for more than its textures hold, nor spend seconds on glyphs too small to see.
TEST(LabelRenderTest, TextLargerThanTheRenderersTexturesIsScaledDownOrNotDrawn) {
    Harness harness;
    SDL_RendererInfo info{};
    ASSERT_EQ(SDL_GetRendererInfo(Director::getInstance()->getRenderView()->getRenderer().getSDLRenderer(), &info), 0);
    int side = 8192;
    for (int limit : {info.max_texture_width, info.max_texture_height}) {
        if (limit > 0) {
            side = std::min(side, limit);
        }
    }
    auto repeated = [](const std::string& piece, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) {
            out += piece;
        }
        return out;
    };
    struct Case {
        const char* name;
        std::string text;
        Size dimensions;
        bool drawn;
    };
    const Case cases[] = {
        {"an ordinary line", "タイトル", Size{0, 0}, true},
        // About 15 000 units tall: fewer pixels per unit, still readable.
        {"four hundred lines", repeated("行\n", 400), Size{0, 0}, true},
        {"a title of 300 000 characters", repeated("事", 300000), Size{0, 0}, false},
        {"a chat line of 100 000 characters", repeated("あ", 100000), Size{300, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines;
        engine::setLogSink([&](engine::LogLevel, const std::string& line) { lines.push_back(line); });
        Label* label = showOnWhite(harness, Label::createWithSystemFont(c.text, "", 26, c.dimensions));
        const auto start = std::chrono::steady_clock::now();
        capture();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        engine::setLogSink({});
        EXPECT_LT(seconds, 2.0);
        if (!c.drawn) {
            EXPECT_EQ(label->getTexture(), nullptr);
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find("not drawn"), std::string::npos) << lines[0];
            continue;
        }
        ASSERT_NE(label->getTexture(), nullptr);
        EXPECT_LE(label->getTexture()->getPixelsWide(), side);
        EXPECT_LE(label->getTexture()->getPixelsHigh(), side);
        const bool scaledDown = label->getContentSize().height > static_cast<float>(side);
        EXPECT_EQ(label->getTexture()->getPixelsPerUnit() < 1.0f, scaledDown);
        EXPECT_EQ(lines.size(), scaledDown ? 1u : 0u);
    }
}

} // namespace
