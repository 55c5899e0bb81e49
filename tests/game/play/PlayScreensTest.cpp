#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <SDL.h>
#include <SDL_image.h>

#include "Layer/AnswerFooter.h"
#include "Layer/Talk.h"
#include "PlayTestSupport.h"
#include "Scene/Play.h"

namespace {

using playtest::PlayFixture;

// The three screens a player sees most, drawn and saved as PNG (to $TM_SCREENSHOT_DIR when set,
// else to the harness's temporary folder), then read back where it matters.
class PlayScreensTest : public PlayFixture {
protected:
    struct Rgb {
        int r, g, b;
    };

    void TearDown() override
    {
        if (shot_) {
            SDL_FreeSurface(shot_);
        }
        PlayFixture::TearDown();
    }

    // Saves the current frame and keeps it for pixel checks.
    void capture(const std::string& name)
    {
        const char* dir = std::getenv("TM_SCREENSHOT_DIR");
        const std::string path = (dir && *dir ? std::string(dir) + "/" : harness_.writablePath()) + name;
        ASSERT_TRUE(harness_.screenshot(path)) << path;
        if (shot_) {
            SDL_FreeSurface(shot_);
        }
        SDL_Surface* loaded = IMG_Load(path.c_str());
        ASSERT_NE(loaded, nullptr) << IMG_GetError();
        shot_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(shot_, nullptr);
        ASSERT_EQ(shot_->w, 640);
        ASSERT_EQ(shot_->h, 1136);
    }
    // The pixel at a design point (origin bottom-left).
    Rgb at(engine::Vec2 p) const
    {
        const int x = static_cast<int>(p.x);
        const int y = 1135 - static_cast<int>(p.y);
        const auto* row = static_cast<const Uint8*>(shot_->pixels) + y * shot_->pitch;
        const Uint8* px = row + x * 4;
        return Rgb{px[0], px[1], px[2]};
    }

    SDL_Surface* shot_ = nullptr;
};

TEST_F(PlayScreensTest, MidReadingReasoningWithAPickAndTheAnswerFooter)
{
    openStage(1);
    for (int i = 0; i < 6; ++i) {
        harness_.tap(emptyChatPoint());
    }
    harness_.stepSeconds(0.5);
    capture("play_reading.png");
    // The blue chat background shows between the rows.
    const Rgb reading = at(emptyChatPoint());
    EXPECT_GT(reading.b, reading.r + 40);

    startReasoning();
    Talk* pick = visibleTextRow(2);
    ASSERT_NE(pick, nullptr);
    harness_.tap(worldCentre(pick->getChildByName("talk_bg")));
    harness_.stepSeconds(0.5);
    capture("play_reasoning.png");
    const Rgb red = at(emptyChatPoint());
    EXPECT_GT(red.r, red.b + 40);
    // Just inside the picked bubble's left edge: yellow.
    const engine::Node* bubble = pick->getChildByName("talk_bg");
    const Rgb yellow = at(engine::Vec2{worldCentre(bubble).x - bubble->getContentSize().width / 2 + 10,
                                       worldCentre(bubble).y});
    EXPECT_GT(yellow.r, 200);
    EXPECT_GT(yellow.g, 180);
    EXPECT_LT(yellow.b, 150);

    play()->changeAnswerPart();
    play()->addStamp(true);
    play()->showFooter();
    harness_.stepSeconds(0.5);
    capture("play_answer_footer.png");
    // The footer's light panel, not the blue background, fills the chat's bottom edge at the
    // margin left of its first button; the row above it still stands on blue.
    const Rgb footer = at(engine::Vec2{5, 100 + play()->getAnswerFooter()->getContentSize().height / 2});
    EXPECT_GT(footer.r, 200);
    EXPECT_GT(footer.g, 200);
    EXPECT_GT(footer.b, 200);
    const Rgb above = at(engine::Vec2{5, worldTop(play()->getAnswerFooter()) + 10});
    EXPECT_GT(above.b, above.r + 40);
}

} // namespace
