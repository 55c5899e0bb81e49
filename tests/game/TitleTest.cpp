/*
 * Runs the title scene in a test harness and checks its layout, its sound switch, the calls it
 * makes to the host and where its start button leads. The fixture puts a recording host into the
 * bridge, then showTitle stores the sound setting, initializes the game manager and runs the
 * scene, in that order. Tests tap buttons by node name and step the harness clock before reading
 * the running scene, the scene stack, the audio log or the recorded calls. The managers, the store
 * and the bridge are shared by the whole process, so each test resets the game before and after
 * itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "App/AppDelegate.h"
#include "App/Settings.h"
#include "GameTestSupport.h"
#include "Manager/GameManager.h"
#include "RecordingHost.h"
#include "Scene/Play.h"
#include "Scene/Title.h"
#include "Tools/CustomDirector.h"
#include "Tools/SceneRouter.h"
#include "engine/AudioPlayer.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HostBridge.h"
#include "engine/KeyValueStore.h"
#include "engine/TransitionFade.h"
#include "engine/testing/Harness.h"

namespace {

using engine::testing::Harness;

// The harness is a member, so it is built before SetUp and destroyed after TearDown; both can rely
// on the engine being there.
class TitleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gametest::resetGame();
        // A skip here keeps the test body from running, but TearDown still runs, so it must cope
        // with no host having been installed.
        if (!engine::FileUtils::getInstance().isFileExist("image/top/btn_start.png")) {
            GTEST_SKIP() << "the title's pictures are not in Resources yet";
        }
        auto host = std::make_unique<RecordingHost>();
        // The raw pointer has to be taken before the move, which leaves `host` null.
        host_ = host.get();
        engine::HostBridge::setCurrent(std::move(host));
    }
    void TearDown() override
    {
        // host_ must not be used after this, as the bridge no longer holds the recording host.
        engine::HostBridge::setCurrent(nullptr);
        gametest::resetGame();
    }

    // Shows the title with the sound setting given, as the splash leaves it.
    void showTitle(bool soundOn)
    {
        // Written before the manager is initialized and the scene is built, so that neither starts
        // from an older setting.
        engine::KeyValueStore::shared().setBool("SoundEnable", soundOn);
        GameManager::getInstance()->initialize();
        harness_.runScene(Title::createScene());
    }

    engine::Node* child(const std::string& name) { return harness_.find("main_layer/" + name); }
    // The button must exist in the running scene. Its position is relative to its parent, so it
    // serves as a tap point only while main_layer sits unscaled at the origin.
    void tapChild(const std::string& name) { harness_.tap(child(name)->getPosition()); }
    std::vector<std::string> screens() const
    {
        std::vector<std::string> names;
        for (const auto& call : host_->callsTo("sendScreen")) {
            // Both at() and std::get throw, so a report with a missing or non-string name fails
            // the test instead of being left out.
            names.push_back(std::get<std::string>(call.args.at(0)));
        }
        return names;
    }

    Harness harness_;
    RecordingHost* host_ = nullptr; // owned by the bridge
};

TEST_F(TitleTest, ArtworkAndButtonsHang16UnitsApartFromTheTop)
{
    showTitle(true);
    engine::Node* layer = harness_.find("main_layer");
    ASSERT_NE(layer, nullptr);
    // The artwork is found by index rather than by name, so it must stay the first child; the
    // count shows that nothing else hangs on the layer.
    ASSERT_EQ(layer->getChildrenCount(), 5u);
    engine::Node* title = layer->getChildren()[0];
    engine::Node* start = child("start_button");
    engine::Node* sound = child("sound_button");
    engine::Node* review = child("review_button");
    engine::Node* osusume = child("osusume_button");
    ASSERT_TRUE(start && sound && review && osusume);

    auto h = [](engine::Node* n) { return n->getContentSize().height; };
    auto w = [](engine::Node* n) { return n->getContentSize().width; };
    // With artwork 400 high and a start button 100 high, titleY is 1136 - 200 - 16 = 920 and
    // startY is 920 - 200 - 50 - 16 = 654. The artwork then ends at 720 and the button begins at
    // 704, 16 below.
    const float titleY = 1136 - h(title) / 2 - 16;
    const float startY = titleY - h(title) / 2 - h(start) / 2 - 16;
    const float soundY = startY - h(start) / 2 - h(sound) / 2 - 16;
    struct Expected {
        engine::Node* node;
        float x, y;
    };
    // The side buttons share the sound button's row. With sound 100 wide and review 80 wide,
    // review is centred at 320 - 50 - 40 - 16 = 214, so its right edge at 254 is 16 short of
    // sound's left edge at 270.
    for (const Expected& e : std::vector<Expected>{
             {title, 320, titleY},
             {start, 320, startY},
             {sound, 320, soundY},
             {review, 320 - w(sound) / 2 - w(review) / 2 - 16, soundY},
             {osusume, 320 + w(sound) / 2 + w(osusume) / 2 + 16, soundY},
         }) {
        EXPECT_FLOAT_EQ(e.node->getPositionX(), e.x) << e.node->getName();
        EXPECT_FLOAT_EQ(e.node->getPositionY(), e.y) << e.node->getName();
        // The half-size sums above describe edges only when each node is anchored at its centre.
        EXPECT_EQ(e.node->getAnchorPoint().x, 0.5f);
        EXPECT_EQ(e.node->getAnchorPoint().y, 0.5f);
    }
}

// How many of a grid of points inside `node` look like `image` drawn there (opaque pixels only).
int matchingPixels(SDL_Surface* frame, engine::Node* node, const std::string& image)
{
    SDL_Surface* loaded = IMG_Load(engine::FileUtils::getInstance().fullPathForFilename(image).c_str());
    if (!loaded) {
        // Lower than any real count, so a picture that fails to load makes the caller's
        // greater-than checks fail.
        return -1;
    }
    // RGBA32 puts the bytes in the order red, green, blue, alpha on any machine, which the
    // indexing below relies on. The caller must pass `frame` in the same format.
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    const engine::Rect box = node->getBoundingBox();
    int matches = 0;
    // Seven by seven points, so the result is at most 49. Starting at 1 and stopping at 7 avoids
    // the borders: a picture 160 wide is read at x = 20, 40 and so on to 140.
    for (int gy = 1; gy < 8; ++gy) {
        for (int gx = 1; gx < 8; ++gx) {
            const int px = picture->w * gx / 8;
            const int py = picture->h * gy / 8;
            const Uint8* p = static_cast<Uint8*>(picture->pixels) + py * picture->pitch + px * 4;
            const int fx = static_cast<int>(box.origin.x) + px;
            // Scene y grows upwards, surface rows downwards. A box at y = 500 with height 100 has
            // its top edge at row 1136 - 600 = 536. This needs a frame 1136 rows high and a
            // picture drawn at one pixel per unit.
            const int fy = 1136 - static_cast<int>(box.origin.y + box.size.height) + py;
            const Uint8* f = static_cast<Uint8*>(frame->pixels) + fy * frame->pitch + fx * 4;
            // Translucent points would be mixed with the background, so they are not counted. A
            // difference of up to 8 per channel absorbs small rendering differences.
            if (p[3] == 255 && std::abs(p[0] - f[0]) <= 8 && std::abs(p[1] - f[1]) <= 8 &&
                std::abs(p[2] - f[2]) <= 8) {
                ++matches;
            }
        }
    }
    SDL_FreeSurface(picture);
    return matches;
}

TEST_F(TitleTest, TheSoundButtonSwitchesTheSettingAndItsPictureWithoutAnEffect)
{
    showTitle(false);
    engine::AudioPlayer& audio = engine::AudioPlayer::getInstance();
    // Cleared once the title is up, so the log holds only what the taps cause.
    audio.clearEffectLog();
    // Music may have been started earlier in the process, so the test compares the increase, not
    // the total.
    const int starts = audio.musicStartCount();
    gametest::TempDir dir;
    const std::string before = dir.str() + "off.png";
    const std::string after = dir.str() + "on.png";

    ASSERT_TRUE(harness_.screenshot(before));
    tapChild("sound_button");
    EXPECT_TRUE(GameManager::getInstance()->isSoundEnable());
    EXPECT_EQ(audio.currentMusic(), "bgm_main.mp3");
    EXPECT_EQ(audio.musicStartCount(), starts + 1);
    EXPECT_TRUE(audio.effectLog().empty());
    ASSERT_TRUE(harness_.screenshot(after));

    SDL_Surface* offFrame = IMG_Load(before.c_str());
    SDL_Surface* onFrame = IMG_Load(after.c_str());
    ASSERT_TRUE(offFrame && onFrame);
    SDL_Surface* off = SDL_ConvertSurfaceFormat(offFrame, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_Surface* on = SDL_ConvertSurfaceFormat(onFrame, SDL_PIXELFORMAT_RGBA32, 0);
    engine::Node* sound = child("sound_button");
    // The two pictures may have many pixels in common, so no exact count is expected. The off
    // picture must fit the first frame better than the second, and the second frame must fit the
    // on picture better than the off one.
    const int offLooksOff = matchingPixels(off, sound, "image/top/btn_music_off.png");
    const int onLooksOn = matchingPixels(on, sound, "image/top/btn_music_on.png");
    const int onLooksOff = matchingPixels(on, sound, "image/top/btn_music_off.png");
    EXPECT_GT(offLooksOff, onLooksOff) << "the picture did not change";
    EXPECT_GT(onLooksOn, onLooksOff);
    for (SDL_Surface* s : {offFrame, onFrame, off, on}) {
        SDL_FreeSurface(s);
    }

    tapChild("sound_button");
    EXPECT_FALSE(GameManager::getInstance()->isSoundEnable());
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_TRUE(audio.effectLog().empty());
}

TEST_F(TitleTest, ReviewAndRecommendedAskTheHostAndKeepTheTitle)
{
    showTitle(true);
    engine::AudioPlayer& audio = engine::AudioPlayer::getInstance();
    audio.clearEffectLog();
    engine::Scene* title = harness_.runningScene();

    tapChild("review_button");
    const auto links = host_->callsTo("openURL");
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(std::get<std::string>(links[0].args.at(0)), Settings::getInstance()->getTitleReviewUrl());
    // Without this, two empty addresses would pass the comparison above.
    EXPECT_FALSE(Settings::getInstance()->getTitleReviewUrl().empty());

    tapChild("osusume_button");
    EXPECT_EQ(host_->callsTo("showInterstitial").size(), 1u);
    // Long enough for a half-second fade to finish, so a scene change set off by either button
    // would show by now.
    harness_.stepSeconds(1);
    EXPECT_EQ(harness_.runningScene(), title);
    EXPECT_EQ(harness_.sceneStack().size(), 1u);

    // The start button leaves the title (where to is the gameplay's and stage select's
    // business); it plays the same effect.
    tapChild("start_button");
    // One effect for each tap since the log was cleared: review, recommended and start.
    EXPECT_EQ(audio.effectLog(), (std::vector<std::string>{"se_select.mp3", "se_select.mp3", "se_select.mp3"}));
}

TEST_F(TitleTest, StartOpensTheTutorialThroughAFadeOnlyWhileItIsPending)
{
    // Set before showTitle, which initializes the manager.
    engine::KeyValueStore::shared().setBool("isTutorial", true);
    showTitle(true);
    engine::Scene* title = harness_.runningScene();
    auto runningPlay = [this] {
        engine::Scene* scene = harness_.runningScene();
        // Null covers no scene, no main_layer and a main_layer of another class, since casting a
        // null pointer gives null.
        return scene ? dynamic_cast<Play*>(scene->getChildByName("main_layer")) : nullptr;
    };

    tapChild("start_button");
    // During the fade the transition itself is the running scene, so it has to be caught before
    // its 0.5 s are over.
    harness_.stepFrames(1);
    auto* fade = dynamic_cast<engine::TransitionFade*>(harness_.runningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
    harness_.stepSeconds(0.6);
    Play* tutorial = runningPlay();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->getStageInfo().id, 0);
    ASSERT_EQ(harness_.sceneStack().size(), 2u);
    // The tutorial was pushed on top of the title rather than replacing it, so the pop below
    // returns to the same object.
    EXPECT_EQ(harness_.sceneStack()[0].get(), title);

    // The target is chosen anew on each press: once the tutorial is over, no tutorial again.
    CustomDirector::popSceneWithTransition<engine::TransitionFade>(0.5f);
    harness_.stepSeconds(0.6);
    ASSERT_EQ(harness_.runningScene(), title);
    GameManager::getInstance()->endTutorial();
    tapChild("start_button");
    harness_.stepSeconds(0.6);
    // Only says that the new scene is not gameplay; which scene it is goes unchecked here.
    EXPECT_EQ(runningPlay(), nullptr);
}

TEST_F(TitleTest, AfterARealStartUpTheStartButtonFindsTheTutorial)
{
    // Only start-up itself may tell the router where the gameplay comes from.
    SceneRouter::setPlayFactory(nullptr);
    // Set before start-up sends its request, which a closed port refuses, so no server is needed
    // to reach the title.
    Settings::getInstance()->setBaseUrlOverride(gametest::closedPortUrl());
    AppDelegate delegate;
    ASSERT_TRUE(gametest::startToTitle(harness_, delegate));
    ASSERT_TRUE(GameManager::getInstance()->isTutorial());

    tapChild("start_button");
    harness_.stepSeconds(0.7);
    // The title has a main_layer too, so it is the cast, not the name, that proves gameplay has
    // taken over.
    auto* tutorial = dynamic_cast<Play*>(harness_.find("main_layer"));
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->getStageInfo().id, 0);
}

TEST_F(TitleTest, TopIsReportedEachTimeTheTitleBecomesTheRunningScene)
{
    showTitle(true);
    EXPECT_EQ(screens(), (std::vector<std::string>{"top"}));

    engine::Director::getInstance()->pushScene(
        engine::TransitionFade::create(0.5f, engine::Scene::create()));
    harness_.stepSeconds(1);
    // Covering the title with another scene must not report it again.
    EXPECT_EQ(screens().size(), 1u);

    // The title comes back without being created anew, so the second report has to come from its
    // becoming the running scene.
    CustomDirector::popToRootSceneWithTransition<engine::TransitionFade>(0.5f);
    harness_.stepSeconds(1);
    EXPECT_TRUE(gametest::titleIsRunning(harness_));
    EXPECT_EQ(screens(), (std::vector<std::string>{"top", "top"}));
}

} // namespace
