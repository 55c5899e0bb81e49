/*
 * Checks the header bar's layout, the visibility of its buttons, their callbacks and the way its
 * title is drawn. showHeader places a header at the top of an empty scene and wires four callbacks
 * to record into `ran_`, so a test taps by node path and compares the order of entries. The title
 * test looks at pixels: captureFrame takes the screen with an empty title and again with a real
 * one, and titleInk reduces the difference to a rectangle and a brightness.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Layer/HeaderLayer.h"
#include "PlayTestSupport.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/RenderView.h"
#include "engine/Scene.h"

namespace {

using playtest::PlayFixture;

class HeaderLayerTest : public PlayFixture {
protected:
    HeaderLayer* showHeader()
    {
        engine::Scene* scene = engine::Scene::create();
        HeaderLayer* header = HeaderLayer::create();
        header->setName("header");
        // Position refers to the bar's middle, so half its height is taken off to make the top
        // touch 1136. A bar 100 high would sit at 1086.
        header->setPosition(320, 1136 - header->getContentSize().height / 2);
        header->onBack = [this] { ran_.push_back("back"); };
        header->onHelp = [this] { ran_.push_back("help"); };
        header->onHint = [this] { ran_.push_back("hint"); };
        header->onSkip = [this] { ran_.push_back("skip"); };
        scene->addChild(header);
        harness_.runScene(scene);
        return header;
    }
    // Names of the callbacks that ran, in order.
    std::vector<std::string> ran_;
};

// Positions are worked out from each button's own width, so the test holds for pictures of other
// sizes.
TEST_F(HeaderLayerTest, ButtonsHangFromBothEdgesOfTheBar)
{
    HeaderLayer* header = showHeader();
    const float w = header->getContentSize().width;
    const float h = header->getContentSize().height;
    EXPECT_FLOAT_EQ(w, 640);
    EXPECT_GT(h, 0);
    EXPECT_FLOAT_EQ(worldTop(header), 1136);
    // The text a new header carries before setTitle is called.
    EXPECT_EQ(header->getTitleLabel()->getString(), "ヒッチハイカー事件事件事件事件");
    EXPECT_EQ(header->getTitleLabel()->getPosition(), (engine::Vec2{w / 2, h / 2}));

    const engine::Button* back = header->getBackButton();
    auto width = [](const engine::Node* node) { return node->getContentSize().width; };
    EXPECT_EQ(back->getPosition(), (engine::Vec2{width(back) / 2 + 10, h / 2}));
    // Where the second button from the left begins: 12 past back's right edge. If back were 80
    // wide, it would be centred at 50, end at 90 and give 102 here.
    const float besideBack = back->getPositionX() + width(back) / 2 + 12;
    // Profile and help both start at that same x, so they would overlap if shown together.
    for (const engine::Button* button : {header->getProfileButton(), header->getHelpButton()}) {
        EXPECT_EQ(button->getPosition(), (engine::Vec2{besideBack + width(button) / 2, h / 2})) << button->getName();
    }
    for (const engine::Button* button : {header->getHintButton(), header->getSkipButton()}) {
        EXPECT_EQ(button->getPosition(), (engine::Vec2{w - width(button) / 2 - 10, h / 2})) << button->getName();
    }
    EXPECT_TRUE(back->isVisible());
    // A new header shows only back; the other four wait to be switched on.
    for (const engine::Button* button : {header->getProfileButton(), header->getHelpButton(), header->getHintButton(),
                                         header->getSkipButton()}) {
        EXPECT_FALSE(button->isVisible()) << button->getName();
    }
}

// Turning on hint hides skip and the reverse, since both occupy one place.
TEST_F(HeaderLayerTest, HintAndSkipShareTheRightEdgeAndProfileAndHelpTheirPlace)
{
    HeaderLayer* header = showHeader();
    struct Step {
        const char* what;
        void (*apply)(HeaderLayer*);
        bool hint;
        bool skip;
    };
    // The steps build on each other and their order matters. "hint off" comes while skip is
    // showing and must leave it alone.
    const Step steps[] = {
        {"skip on", [](HeaderLayer* h) { h->setSkipButton(true); }, false, true},
        {"hint on", [](HeaderLayer* h) { h->setHintButton(true); }, true, false},
        {"skip on again", [](HeaderLayer* h) { h->setSkipButton(true); }, false, true},
        {"hint off", [](HeaderLayer* h) { h->setHintButton(false); }, false, true},
        {"skip off", [](HeaderLayer* h) { h->setSkipButton(false); }, false, false},
    };
    for (const Step& step : steps) {
        step.apply(header);
        EXPECT_EQ(header->getHintButton()->isVisible(), step.hint) << step.what;
        EXPECT_EQ(header->getSkipButton()->isVisible(), step.skip) << step.what;
    }
    // The first argument governs profile and the second help.
    header->setButton(true, false);
    EXPECT_TRUE(header->getProfileButton()->isVisible());
    EXPECT_FALSE(header->getHelpButton()->isVisible());
    header->setButton(false, true);
    EXPECT_FALSE(header->getProfileButton()->isVisible());
    EXPECT_TRUE(header->getHelpButton()->isVisible());
    header->setBack(false);
    EXPECT_FALSE(header->getBackButton()->isVisible());
}

TEST_F(HeaderLayerTest, ReleasesRunTheirCallbacksOnlyWhileButtonsAreEnabled)
{
    HeaderLayer* header = showHeader();
    header->setButton(false, true);
    header->setSkipButton(true);
    ASSERT_TRUE(harness_.tapNode("header/back_button"));
    ASSERT_TRUE(harness_.tapNode("header/help_button"));
    ASSERT_TRUE(harness_.tapNode("header/skip_button"));
    // Skip has to be tapped before this, because showing hint hides it.
    header->setHintButton(true);
    ASSERT_TRUE(harness_.tapNode("header/hint_button"));
    EXPECT_EQ(ran_, (std::vector<std::string>{"back", "help", "skip", "hint"}));

    // A hidden button takes no touch; one dragged off runs nothing.
    ran_.clear();
    // Skip was hidden when hint came on, and hiding hint doesn't bring it back. The tap below
    // therefore lands on an empty right edge.
    header->setHintButton(false);
    ASSERT_TRUE(harness_.tapNode("header/skip_button"));
    const engine::Vec2 back = worldCentre(header->getBackButton());
    harness_.drag(back, back + engine::Vec2{0, -300}, 0.2);
    EXPECT_TRUE(ran_.empty());

    header->buttonsEnabled = false;
    // Hint is made visible again, so that the disabled flag, and not a hidden button, is what
    // stops its callback.
    header->setHintButton(true);
    for (const char* name : {"header/back_button", "header/help_button", "header/hint_button"}) {
        ASSERT_TRUE(harness_.tapNode(name));
    }
    EXPECT_TRUE(ran_.empty());
}

// The title's ink: the pixels that differ from the same bar with an empty title.
struct TitleInk {
    // In design units, y up.
    engine::Rect bounds;
    // The lowest channel of the most changed pixel: 255 for pure white.
    int brightest = 0;
};

// Draws one frame now, so a title set just before is in the picture. The caller frees the surface
// and has to check it for null.
SDL_Surface* captureFrame()
{
    engine::Director::getInstance()->drawScene();
    return engine::Director::getInstance()->getRenderView()->capturePixels();
}

// Both surfaces must have the same size and four bytes a pixel, since `blank` is read at the
// coordinates of `titled`. Neither is freed here.
TitleInk titleInk(SDL_Surface* blank, SDL_Surface* titled)
{
    TitleInk ink;
    // The box starts inside out, with the minimums past the far edges and the maximums at -1, so
    // the first changed pixel sets all four sides.
    int x0 = titled->w, y0 = titled->h, x1 = -1, y1 = -1, most = 0;
    for (int y = 0; y < titled->h; ++y) {
        const auto* a = static_cast<const std::uint8_t*>(blank->pixels) + y * blank->pitch;
        const auto* b = static_cast<const std::uint8_t*>(titled->pixels) + y * titled->pitch;
        for (int x = 0; x < titled->w; ++x) {
            const int change = std::abs(a[4 * x] - b[4 * x]) + std::abs(a[4 * x + 1] - b[4 * x + 1]) +
                               std::abs(a[4 * x + 2] - b[4 * x + 2]);
            // The sum of the three channel differences must reach 60, for example 20 in each,
            // which leaves out the faintest edges of the glyphs.
            if (change < 60) {
                continue;
            }
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
            if (change > most) {
                most = change;
                // The lowest channel is high only when all three are, so a strongly coloured title
                // would not pass for white.
                ink.brightest = std::min({b[4 * x], b[4 * x + 1], b[4 * x + 2]});
            }
        }
    }
    // Without a changed pixel the bounds stay as they were built, and the caller's check for a
    // positive width reports it.
    if (x1 >= 0) {
        // Turns rows counted from the top into y counted from the bottom. In a frame 1136 high,
        // ink in rows 30 to 55 gets y = 1136 - 1 - 55 = 1080 and height 26.
        ink.bounds = engine::Rect{static_cast<float>(x0), static_cast<float>(titled->h - 1 - y1),
                                  static_cast<float>(x1 - x0 + 1), static_cast<float>(y1 - y0 + 1)};
    }
    return ink;
}

// What the player sees of the title: one line of white text in the middle of the bar, as wide
// as its text, and a title longer than the bar runs past both edges rather than being wrapped
// or cut.
TEST_F(HeaderLayerTest, TitleIsOneWhiteLineCentredInTheBar)
{
    HeaderLayer* header = showHeader();
    const float barMiddle = 1136 - header->getContentSize().height / 2;
    // The reference picture is the same bar without text, so whatever differs later is the title.
    header->setTitle("");
    SDL_Surface* blank = captureFrame();
    ASSERT_NE(blank, nullptr);

    struct Case {
        std::string title;
        bool longerThanTheBar;
    };
    const Case cases[] = {
        {"ステージセレクト", false},
        {"1.消えた手紙", false},
        {"60.とても長いタイトルがヘッダーの幅を超えてもそのまま表示される事件簿", true},
    };
    float lineHeight = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        header->setTitle(c.title);
        SDL_Surface* titled = captureFrame();
        ASSERT_NE(titled, nullptr);
        const TitleInk ink = titleInk(blank, titled);
        // Freed before the checks, as a fatal one would leave the test at once.
        SDL_FreeSurface(titled);
        ASSERT_GT(ink.bounds.size.width, 0) << "the title is drawn";
        EXPECT_GE(ink.brightest, 230) << "in white";
        // The middle of the ink shifts a little with the glyphs in the title, hence the tolerance
        // of 4.
        EXPECT_NEAR(ink.bounds.getMidY(), barMiddle, 4);
        // One line of 26-point text (the tallest glyphs reach about the font size).
        EXPECT_LT(ink.bounds.size.height, 34);
        EXPECT_GT(ink.bounds.size.height, 18);
        lineHeight = std::max(lineHeight, ink.bounds.size.height);
        const float textWidth = header->getTitleLabel()->getContentSize().width;
        // The text is wider than the frame's 640, and the capture can only hold what is inside it.
        // Ink within 4 of both edges therefore shows that the line runs on past them.
        if (c.longerThanTheBar) {
            EXPECT_GT(textWidth, 640);
            EXPECT_LE(ink.bounds.getMinX(), 4);
            EXPECT_GE(ink.bounds.getMaxX(), 636);
        } else {
            EXPECT_NEAR(ink.bounds.getMidX(), 320, 3);
            // The ink is about as wide as the label's own measure, so no part of the title has
            // been cut off.
            EXPECT_NEAR(ink.bounds.size.width, textWidth, 6);
        }
    }
    SDL_FreeSurface(blank);
}

} // namespace
