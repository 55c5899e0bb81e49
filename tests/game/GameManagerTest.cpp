/*
 * Drives the GameManager singleton through stage progress, the tutorial flag, interstitial
 * counters, music and effects, and the ad caches. The results are checked where they arrive: in
 * the key-value store, in the audio player's counters and effect log, and in the calls a recording
 * host receives. The singletons outlive a test, so the fixture resets them before and after each
 * one. Saved values are read back through a second connection to the same store file, so a value
 * held only in memory would not pass. The last test starts and ends the whole game through
 * AppDelegate; the others call GameManager directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Ad/NendAd.h"
#include "App/AppDelegate.h"
#include "App/Settings.h"
#include "GameTestSupport.h"
#include "Manager/GameManager.h"
#include "RecordingHost.h"
#include "engine/AudioPlayer.h"
#include "engine/FileUtils.h"
#include "engine/HostBridge.h"
#include "engine/KeyValueStore.h"
#include "engine/RefPtr.h"
#include "engine/testing/Harness.h"
#include "nend_module/NendNativeAdClient.h"

namespace {

namespace fs = std::filesystem;
using engine::testing::Harness;

// gtest builds a new fixture for each test, so the recording host starts with no calls and the
// interstitial counts begin at zero.
class GameManagerTest : public ::testing::Test {
protected:
    GameManagerTest()
    {
        gametest::resetGame();
        auto host = std::make_unique<RecordingHost>();
        // The raw pointer is taken before the move, because `host` is empty once the bridge owns
        // the object.
        host_ = host.get();
        engine::HostBridge::setCurrent(std::move(host));
    }
    ~GameManagerTest() override
    {
        // Replacing the current host gives up the recording one, so `host_` must not be used after
        // this.
        engine::HostBridge::setCurrent(nullptr);
        gametest::resetGame();
    }

    GameManager* game() { return GameManager::getInstance(); }
    engine::AudioPlayer& audio() { return engine::AudioPlayer::getInstance(); }
    std::size_t interstitials() const { return host_->callsTo("showInterstitial").size(); }

    // As a member the harness is built before the constructor's body and destroyed after the
    // destructor's, so both resets run while it exists.
    Harness harness_;
    RecordingHost* host_ = nullptr; // owned by the bridge
};

TEST_F(GameManagerTest, StageStatesStartAtTheirDefaultsAndNeverGoDown)
{
    EXPECT_EQ(game()->getStageState(1), GameManager::OPEN);
    EXPECT_EQ(game()->getStageState(0), GameManager::LOCK);
    EXPECT_EQ(game()->getStageState(2), GameManager::LOCK);

    struct Step {
        int stage;
        GameManager::StageState save;
        GameManager::StageState expected;
    };
    // The steps share one store and build on each other, so their order matters. Stage 5 goes up
    // to CLEAR, and the later OPEN and LOCK leave it there; stage 1 keeps its default OPEN when
    // LOCK is saved.
    const std::vector<Step> steps = {
        {5, GameManager::OPEN, GameManager::OPEN},   {5, GameManager::CLEAR, GameManager::CLEAR},
        {5, GameManager::OPEN, GameManager::CLEAR},  {5, GameManager::LOCK, GameManager::CLEAR},
        {5, GameManager::CLEAR, GameManager::CLEAR}, {1, GameManager::LOCK, GameManager::OPEN},
        {11, GameManager::OPEN, GameManager::OPEN},
    };
    for (const Step& step : steps) {
        game()->saveStageState(step.stage, step.save);
        EXPECT_EQ(game()->getStageState(step.stage), step.expected)
            << "stage " << step.stage << " after saving " << step.save;
    }

    // Every save reached the file: a second connection sees it.
    auto other = engine::KeyValueStore::open(engine::KeyValueStore::shared().path());
    // The fallback -1 would come back if the key had never been written.
    EXPECT_EQ(other->getInt("StageState5", -1), GameManager::CLEAR);
    EXPECT_EQ(other->getInt("StageState11", -1), GameManager::OPEN);
    // The refused LOCK wrote nothing: stage 1 is still OPEN by its default and not by a stored
    // value.
    EXPECT_FALSE(other->hasKey("StageState1"));
}

TEST_F(GameManagerTest, TheTutorialFlagGoesFromTrueToFalseOnce)
{
    EXPECT_TRUE(game()->isTutorial());
    game()->endTutorial();
    EXPECT_FALSE(game()->isTutorial());
    auto other = engine::KeyValueStore::open(engine::KeyValueStore::shared().path());
    // With true as the fallback, false can only come from the file.
    EXPECT_FALSE(other->getBool("isTutorial", true));
}

TEST_F(GameManagerTest, EachCounterShowsAnInterstitialOnItsThirdAndSixthCall)
{
    std::vector<std::size_t> afterEachCall;
    for (int call = 1; call <= 6; ++call) {
        game()->checkStageSelectInterstitial();
        afterEachCall.push_back(interstitials());
    }
    EXPECT_EQ(afterEachCall, (std::vector<std::size_t>{0, 0, 1, 1, 1, 2}));

    // The other counter keeps its own count, interleaved or not.
    game()->checkStageSelectInterstitial();
    game()->checkIncorrectInterstitial();
    game()->checkIncorrectInterstitial();
    // The stage select counter has now had seven calls and the incorrect counter two. A shared
    // count would have reached nine and shown a third advertisement here.
    EXPECT_EQ(interstitials(), 2u);
    game()->checkIncorrectInterstitial();
    // The third incorrect call shows one. The eighth stage select call below adds nothing and the
    // ninth brings the total to 4.
    EXPECT_EQ(interstitials(), 3u);
    game()->checkStageSelectInterstitial();
    EXPECT_EQ(interstitials(), 3u);
    game()->checkStageSelectInterstitial();
    EXPECT_EQ(interstitials(), 4u);
    for (const auto& call : host_->callsTo("showInterstitial")) {
        EXPECT_TRUE(call.args.empty());
    }
}

TEST_F(GameManagerTest, TheSameTuneKeepsPlayingAndAChangeRestartsIt)
{
    game()->initialize();
    // Taken after initialize(), which already starts the main tune, so only later starts count
    // against it.
    const int starts = audio().musicStartCount();
    EXPECT_EQ(audio().currentMusic(), "bgm_main.mp3");

    game()->startBgm(GameManager::MAIN); // title -> stage select -> stage 5
    game()->startBgm(GameManager::MAIN);
    EXPECT_EQ(audio().musicStartCount(), starts);

    game()->startBgm(GameManager::LAST); // stage 58
    EXPECT_EQ(audio().currentMusic(), "bgm_last.mp3");
    game()->startBgm(GameManager::LAST);
    game()->startBgm(GameManager::MAIN); // back to the stage select
    EXPECT_EQ(audio().currentMusic(), "bgm_main.mp3");
    // Two changes of tune, MAIN to LAST and back, make two starts; the repeated LAST adds none.
    EXPECT_EQ(audio().musicStartCount(), starts + 2);
}

TEST_F(GameManagerTest, SoundOffSilencesEverythingAndOnRestartsTheSelectedTune)
{
    game()->initialize();
    int starts = audio().musicStartCount();

    game()->changeSoundEnable(); // off
    EXPECT_FALSE(game()->isSoundEnable());
    EXPECT_FALSE(audio().isMusicPlaying());
    // Emptied so that the next check sees nothing but what playSe() adds.
    audio().clearEffectLog();
    game()->playSe(GameManager::SELECT);
    EXPECT_TRUE(audio().effectLog().empty());
    // Changing screens only changes the selection while sound is off.
    game()->startBgm(GameManager::LAST);
    EXPECT_EQ(audio().musicStartCount(), starts);

    game()->changeSoundEnable(); // on: the selected tune from its start
    EXPECT_EQ(audio().currentMusic(), "bgm_last.mp3");
    // One start, although the tune was chosen while sound was off: switching on plays the current
    // selection, LAST, and not the tune that was stopped.
    EXPECT_EQ(audio().musicStartCount(), starts + 1);
    game()->playSe(GameManager::SELECT_TALK);
    EXPECT_EQ(audio().effectLog(), (std::vector<std::string>{"se_select_talk.mp3"}));

    auto other = engine::KeyValueStore::open(engine::KeyValueStore::shared().path());
    EXPECT_TRUE(other->getBool("SoundEnable", false));
}

TEST_F(GameManagerTest, AStartWithSoundOffSelectsTheMainTuneWithoutPlayingIt)
{
    // The flag has to be in the store before initialize(), which takes the sound setting from
    // there. The start count is also read before it, so a tune started by initialize() would show.
    engine::KeyValueStore::shared().setBool("SoundEnable", false);
    const int starts = audio().musicStartCount();
    game()->initialize();
    EXPECT_FALSE(game()->isSoundEnable());
    EXPECT_EQ(game()->getBgmType(), GameManager::MAIN);
    EXPECT_EQ(audio().musicStartCount(), starts);
    game()->changeSoundEnable();
    EXPECT_EQ(audio().currentMusic(), "bgm_main.mp3");
    EXPECT_EQ(audio().musicStartCount(), starts + 1);
}

// Each effect plays one file of its own, named as the sound table names it, that ships in the
// resources' sound folder and decodes; no two effects sound alike.
TEST_F(GameManagerTest, EveryEffectPlaysItsOwnPackagedSound)
{
    struct Case {
        GameManager::SeType type;
        const char* file;
    };
    const Case cases[] = {
        {GameManager::CORRECT, "se_correct.mp3"},         {GameManager::INCORRECT, "se_incorrect.mp3"},
        {GameManager::CUTIN1, "se_cutin1.mp3"},           {GameManager::CUTIN2, "se_cutin2.mp3"},
        {GameManager::SELECT_TALK, "se_select_talk.mp3"}, {GameManager::SELECT, "se_select.mp3"},
    };
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const auto& paths = files.getSearchPaths();
    // The effects are looked up by bare file name, so the folder must be on the search path; the
    // test adds it only when it is not there yet.
    if (std::find(paths.begin(), paths.end(), "sound") == paths.end()) {
        files.addSearchPath("sound");
    }
    game()->initialize();
    const fs::path soundDir = fs::path(files.getResourceRoot()) / "sound";
    std::map<std::string, std::string> played; // file name -> its bytes
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        audio().clearEffectLog();
        game()->playSe(c.type);
        ASSERT_EQ(audio().effectLog(), (std::vector<std::string>{c.file}));
        const fs::path file = soundDir / c.file;
        // Stops the test here when the file is missing, because fs::file_size() below would throw.
        ASSERT_TRUE(fs::is_regular_file(file));
        EXPECT_EQ(fs::path(files.fullPathForFilename(c.file)).lexically_normal(), file.lexically_normal());
        EXPECT_NE(audio().playEffect(c.file), 0u) << "the file decodes";
        std::string bytes(static_cast<std::size_t>(fs::file_size(file)), '\0');
        std::ifstream(file, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        played[c.file] = std::move(bytes);
    }
    // The map is keyed by file name, so two effects that name the same file would leave fewer
    // entries than cases.
    ASSERT_EQ(played.size(), std::size(cases)) << "one file per effect";
    for (auto a = played.begin(); a != played.end(); ++a) {
        // Starting after `a` compares each pair once and no file with itself: 15 comparisons for
        // six files. Equal bytes under two names are caught here.
        for (auto b = std::next(a); b != played.end(); ++b) {
            EXPECT_NE(a->second, b->second) << a->first << " and " << b->first << " are the same sound";
        }
    }
}

TEST_F(GameManagerTest, TheGamesEndEmptiesTheAdCachesAndStopsTheMusic)
{
    constexpr const char* kStageSelectKey = "b7e2a9d40c6f13b8e5d2a7c09f4b16e3d8a0c2f7";
    // Set before the start, so that the request made on the way to the title fails on this machine
    // and needs no network.
    Settings::getInstance()->setBaseUrlOverride(gametest::closedPortUrl());
    AppDelegate delegate;
    ASSERT_TRUE(gametest::startToTitle(harness_, delegate));
    ASSERT_EQ(audio().currentMusic(), "bgm_main.mp3");

    // One ad node shown and still held by a screen, another still loading when the game ends.
    engine::RefPtr<NendAd> shown = game()->getNendAd(kStageSelectKey, "731204", 0);
    // These frames let the first node's load finish. The second node is asked for afterwards and
    // no frame runs in between, which is why exactly one load is pending below.
    harness_.stepFrames(2);
    ASSERT_NE(game()->getNendAd(kStageSelectKey, "731204", 1), nullptr);
    ASSERT_EQ(game()->getNendclient(kStageSelectKey, "731204")->getPendingLoadCount(), 1);
    // One reference is the cache's and the other is `shown`. After the end only `shown` holds the
    // node, so the count falls to 1 and the node stays valid for the test.
    ASSERT_EQ(shown->getReferenceCount(), 2u);

    harness_.terminate();
    EXPECT_TRUE(game()->isNendCacheEmpty());
    EXPECT_EQ(shown->getReferenceCount(), 1u) << "the cache let go of its node";
    EXPECT_FALSE(audio().isMusicPlaying());
    EXPECT_EQ(game()->getBgmType(), GameManager::NONE);
    // The load that was in flight went with its client: it reaches no node.
    harness_.stepFrames(3);
}

} // namespace
