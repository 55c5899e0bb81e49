/*
 * Plays short scripts against a headless harness and checks what the game would notice: touches
 * with their frame and place, host events, and pictures written to disk. Each test parses a text
 * into steps, gives them to a ScriptPlayer and lets play() alternate one player update with one
 * engine frame until the script ends. TouchLog provides a scene that notes each touch. The
 * engine's Director is shared between tests, so listeners and overlays added to it are taken off
 * again.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "ScriptPlayer.h"
#include "engine/Director.h"
#include "engine/EventCustom.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/Layer.h"
#include "engine/LayerColor.h"
#include "engine/Scene.h"
#include "engine/Touch.h"
#include "engine/testing/Harness.h"

namespace {

using engine::testing::Harness;

// Records every touch phase the running scene receives, with the frame it came in.
class TouchLog {
public:
    // The listener's callbacks hold `this`, so the log must stay alive and in place while its
    // scene can still receive touches.
    explicit TouchLog(Harness& harness) : harness_(harness)
    {
        engine::Scene* scene = engine::Scene::create();
        engine::Layer* layer = engine::Layer::create();
        scene->addChild(layer);
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](engine::Touch* t, engine::Event*) {
            add("began", t);
            // Returning true claims the touch; without that the engine would send neither its
            // moves nor its end to this listener.
            return true;
        };
        listener->onTouchMoved = [this](engine::Touch* t, engine::Event*) { add("moved", t); };
        listener->onTouchEnded = [this](engine::Touch* t, engine::Event*) { add("ended", t); };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
        harness.runScene(scene);
    }

    struct Entry {
        std::string phase;
        engine::Vec2 at;
        std::uint64_t frame;
    };
    std::vector<Entry> entries;

private:
    void add(const char* phase, engine::Touch* touch)
    {
        entries.push_back({phase, touch->getLocation(), harness_.frame()});
    }
    Harness& harness_;
};

std::vector<ScriptPlayer::Step> steps(const std::string& text)
{
    std::vector<ScriptPlayer::Step> out;
    std::string error;
    // A parse error fails the test but does not stop it; the caller goes on with whatever steps
    // were read.
    EXPECT_TRUE(ScriptPlayer::parse(text, "t", out, error)) << error;
    return out;
}

// Plays until the script ends; returns the frames it took.
int play(Harness& harness, ScriptPlayer& player)
{
    int frames = 0;
    // The cap ends the loop for a script that never finishes, so the test fails on its checks and
    // does not hang.
    while (!player.isFinished() && frames < 10000) {
        // The player acts first, so a touch it raises belongs to the frame stepped right after it.
        player.update(Harness::kFrameSeconds);
        harness.stepFrames(1);
        ++frames;
    }
    return frames;
}

TEST(ScriptPlayerRun, TapsPressAndReleaseInDesignUnitsAndWaitsKeepGameTime)
{
    Harness harness;
    TouchLog log(harness);
    ScriptPlayer player(steps("wait 1\ntap 100 200\n"));
    const int frames = play(harness, player);
    // About 60 frames for the second of waiting, then one for the press and one for the release.
    // The tolerance of one allows for rounding when frame times are added up.
    EXPECT_NEAR(frames, 62, 1);
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0].phase, "began");
    EXPECT_EQ(log.entries[1].phase, "ended");
    EXPECT_EQ(log.entries[1].frame, log.entries[0].frame + 1);
    EXPECT_EQ(log.entries[1].at.x, 100.0f);
    EXPECT_EQ(log.entries[1].at.y, 200.0f);
}

TEST(ScriptPlayerRun, DragsMoveEvenlyAndEndWhereTheyShould)
{
    Harness harness;
    TouchLog log(harness);
    ScriptPlayer player(steps("drag 0 0 300 600 0.5\n"));
    play(harness, player);
    ASSERT_GE(log.entries.size(), 30u);
    EXPECT_EQ(log.entries.front().phase, "began");
    EXPECT_EQ(log.entries.back().phase, "ended");
    EXPECT_EQ(log.entries.back().at.x, 300.0f);
    EXPECT_EQ(log.entries.back().at.y, 600.0f);
    // Halfway through the moves the finger is halfway there.
    const auto& middle = log.entries[log.entries.size() / 2];
    // The finger moves from 0,0 to 300,600, so halfway is near 150,300. The 15 units allow for the
    // middle entry not falling exactly on half time, while the ratio 600 / 300 = 2 must hold
    // closely at any point of the straight line.
    EXPECT_EQ(middle.phase, "moved");
    EXPECT_NEAR(middle.at.x, 150.0f, 15.0f);
    EXPECT_NEAR(middle.at.y / middle.at.x, 2.0f, 0.01f);
}

TEST(ScriptPlayerRun, HostStepsRaiseTheEntryPointEvents)
{
    Harness harness;
    harness.runScene(engine::Scene::create());
    std::vector<std::string> heard;
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // confirm_negative has no listener on purpose: the script raises it as well, and it must
    // neither stop the player nor appear in `heard`.
    for (const char* name : {"confirm_positive", "adstir_callback_failed"}) {
        dispatcher->addCustomEventListener(name, [&heard](engine::EventCustom* e) { heard.push_back(e->getEventName()); });
    }
    ScriptPlayer player(steps("host confirm_positive\nhost adstir_callback_failed\nhost confirm_negative\n"));
    play(harness, player);
    EXPECT_EQ(heard, (std::vector<std::string>{"confirm_positive", "adstir_callback_failed"}));
    // The listeners refer to the local `heard` and the dispatcher outlives this test, so they have
    // to go before it returns.
    dispatcher->removeCustomEventListeners("confirm_positive");
    dispatcher->removeCustomEventListeners("adstir_callback_failed");
}

TEST(ScriptPlayerRun, ShotsWriteThePictureAndReportOnesThatCannotBeWritten)
{
    Harness harness;
    harness.runScene(engine::Scene::create());
    // What the desktop host draws above the game (an advertisement placeholder) is part of
    // what the player sees, so it is part of the picture.
    engine::Director::getInstance()->setNotificationNode(
        engine::LayerColor::create(engine::Color4B{255, 0, 0, 255}, 100, 100));
    gametest::TempDir dir;
    const std::string good = dir.str() + "a.png";
    // The second shot fails because its folder does not exist. The script still runs to its end,
    // and the failure is kept with the number of its line.
    ScriptPlayer player(steps("shot " + good + "\nshot /no/such/folder/b.png\n"));
    play(harness, player);
    // Removed before the first ASSERT, which could leave the test early and pass the overlay on to
    // the next one.
    engine::Director::getInstance()->setNotificationNode(nullptr);
    ASSERT_TRUE(std::filesystem::is_regular_file(good));
    ASSERT_EQ(player.failures().size(), 1u);
    EXPECT_NE(player.failures()[0].find("line 2"), std::string::npos) << player.failures()[0];

    SDL_Surface* loaded = IMG_Load(good.c_str());
    ASSERT_NE(loaded, nullptr);
    // A PNG may load in several pixel layouts. RGBA32 fixes the bytes as red, green, blue, alpha
    // in memory, which pixel() relies on.
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->w, 640);
    EXPECT_EQ(picture->h, 1136);
    auto pixel = [picture](int x, int y) {
        // Rows are `pitch` bytes apart, which may be more than width times 4.
        const Uint8* p = static_cast<const Uint8*>(picture->pixels) + y * picture->pitch + x * 4;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // Picture rows count from the top and engine coordinates from the bottom. The 100 by 100
    // overlay sits at the lower left, so its middle is row 1136 - 50 = 1086. The centre of the
    // picture lies outside it and stays black.
    EXPECT_EQ(pixel(50, 1136 - 50), (std::vector<int>{255, 0, 0})) << "the overlay is missing";
    EXPECT_EQ(pixel(320, 568), (std::vector<int>{0, 0, 0}));
    SDL_FreeSurface(picture);
}

} // namespace
