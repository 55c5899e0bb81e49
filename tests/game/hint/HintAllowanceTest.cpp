/*
 * Drives the hint dialog through the states of its stored allowance: three free hints, then one
 * review link, then a video for each further hint. The state lives in the shared key-value store,
 * so a test seeds the store first, opens the dialog, presses its button and then compares the
 * message, the recorded host calls and the stored values. A video's outcome is fed in as the
 * host's answer after the press. Further tests follow a revealed hint across reopenings and
 * stages, the delay of the review path, and the link, which comes from a settings file swapped in
 * for one test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "App/Settings.h"
#include "HintTestSupport.h"
#include "Layer/HintLayer.h"
#include "Manager/NativeManager.h"
#include "engine/Button.h"
#include "engine/FileUtils.h"
#include "engine/KeyValueStore.h"
#include "engine/Label.h"

namespace {

using hinttest::HintFixture;
using hinttest::HostCall;

constexpr int kStage = 5;
// Ends in the stage number, so it must change together with kStage.
constexpr const char* kRevealedKey = "OpenHint5";

// NoAnswer also stands in the rows whose press never asks for a video.
enum class Video { NoAnswer, Success, Failure };

// The third string alone tells the three ways of paying apart: free hint, review or video.
HostCall event(const char* label)
{
    return HostCall{"sendEvent", {std::string("ヒント"), std::string("ヒント見る"), std::string(label)}};
}

// The three stored values; nullopt is a key the store does not hold.
struct Stored {
    // A missing count stands for three: the first hint of a new game stores 2.
    std::optional<int> freeHints;
    // A missing key counts as an open offer; using the offer stores false, and from then on the
    // dialog asks for a video.
    std::optional<bool> reviewOpen;
    std::optional<bool> revealed;
};

// Asks for the key before the value, so a key that was never written stays apart from one that
// holds a default.
Stored readStored()
{
    engine::KeyValueStore& store = engine::KeyValueStore::shared();
    Stored stored;
    if (store.hasKey("HintCount")) {
        stored.freeHints = store.getInt("HintCount", -100);
    }
    if (store.hasKey("ReviewHint")) {
        stored.reviewOpen = store.getBool("ReviewHint", false);
    }
    if (store.hasKey(kRevealedKey)) {
        stored.revealed = store.getBool(kRevealedKey, false);
    }
    return stored;
}

// Writes the values that are set and removes nothing, so an empty field means a missing key only
// if the store was emptied before.
void writeStored(const Stored& stored)
{
    engine::KeyValueStore& store = engine::KeyValueStore::shared();
    if (stored.freeHints) {
        store.setInt("HintCount", *stored.freeHints);
    }
    if (stored.reviewOpen) {
        store.setBool("ReviewHint", *stored.reviewOpen);
    }
    if (stored.revealed) {
        store.setBool(kRevealedKey, *stored.revealed);
    }
}

struct AllowanceCase {
    const char* name;
    Stored before;
    // The host's answer once the show-hint button asked for a video.
    Video video;
    // Shown when the dialog opens; empty: the stage's hint, revealed at once.
    std::string message;
    // The host calls from the press of the show-hint button to the end of its path.
    std::vector<HostCall> pressCalls;
    // What the dialog shows at the end; the stored flag is compared separately through `after`.
    bool revealedAfter;
    Stored after;
};

class HintAllowanceTest : public HintFixture {};

TEST_F(HintAllowanceTest, EachStateOfTheAllowanceShowsItsMessageAndSpendsItsWay)
{
    const std::string reviewUrl = Settings::getInstance()->getHintReviewUrl();
    ASSERT_FALSE(reviewUrl.empty());
    const HostCall video{"showAdstir", {}};
    // The message tells what is left before the press, the stored count what is left after it:
    // with 1 stored, the dialog says 1 and the press leaves 0. Only the free way lowers the count,
    // so the review and video rows keep their 0 or -1.
    const std::vector<AllowanceCase> cases = {
        {"first hint of the game", {}, Video::NoAnswer, "あと3回見ることができます",
         {event("最初の３回")}, true, {2, {}, true}},
        {"last free hint", {1, {}, {}}, Video::NoAnswer, "あと1回見ることができます",
         {event("最初の３回")}, true, {0, {}, true}},
        {"review offer", {0, {}, {}}, Video::NoAnswer, "レビューをすると見ることができます",
         {HostCall{"openURL", {reviewUrl}}, event("レビュー")}, true, {0, false, true}},
        {"video, watched", {0, false, false}, Video::Success, "動画を視聴すると見ることができます",
         {video, event("動画")}, true, {0, false, true}},
        {"video, failed or closed", {0, false, {}}, Video::Failure, "動画を視聴すると見ることができます",
         {video}, false, {0, false, {}}},
        {"video, no answer yet", {0, false, {}}, Video::NoAnswer, "動画を視聴すると見ることができます",
         {video}, false, {0, false, {}}},
        {"a count below zero is none left", {-1, false, {}}, Video::Success,
         "動画を視聴すると見ることができます", {video, event("動画")}, true, {-1, false, true}},
        {"revealed, free hints left", {{}, {}, true}, Video::NoAnswer, "", {}, true, {{}, {}, true}},
        {"revealed, allowance spent", {0, false, true}, Video::NoAnswer, "", {}, true, {0, false, true}},
    };

    for (const AllowanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh store for every case.
        const std::string storePath = engine::KeyValueStore::shared().path();
        // The store has to be closed before its files are deleted; the next call to shared() opens
        // a new one. The suffixes are those of SQLite's side files, which could otherwise carry
        // old data into the new store. A file that is not there makes remove fail, which does no
        // harm.
        engine::KeyValueStore::closeShared();
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            std::remove((storePath + suffix).c_str());
        }
        ASSERT_FALSE(engine::KeyValueStore::shared().hasKey("HintCount"));
        writeStored(c.before);
        host_->clear();

        open(kStage);
        ASSERT_TRUE(dialog() && message() && hintButton());
        // The same two calls are expected whether or not the stage is already revealed.
        const std::vector<HostCall> opening = {
            {"sendScreen", {std::string("ヒント画面")}},
            {"showRectangle", {NativeManager::bannerPosition(130), true}},
        };
        EXPECT_EQ(hostCalls(), opening);
        const bool revealedAtOnce = c.message.empty();
        EXPECT_EQ(message()->getString(), revealedAtOnce ? hintOf(kStage) : c.message);
        EXPECT_EQ(hintButton()->isVisible(), !revealedAtOnce);
        EXPECT_EQ(headingRevealed(), revealedAtOnce);

        host_->clear();
        clearEffects();
        // Tapped by place, not by name, because the rows with a revealed stage have the button
        // hidden and the tap must then do nothing.
        const engine::Vec2 buttonPlace = engine::testing::Harness::centreOf(hintButton());
        harness_.tap(buttonPlace);
        // The review path reveals after its delay.
        harness_.stepSeconds(0.35);
        // The answer comes after the calls of the press, and the event is sent only once the video
        // has succeeded: a failed video leaves "showAdstir" as the sole call.
        if (c.video == Video::Success) {
            RecordingHost::answer(NativeManager::kEventAdstirSuccess);
        } else if (c.video == Video::Failure) {
            RecordingHost::answer(NativeManager::kEventAdstirFailed);
        }
        EXPECT_EQ(hostCalls(), c.pressCalls);
        EXPECT_EQ(effects(), revealedAtOnce ? std::vector<std::string>{} : std::vector<std::string>{kSelect});
        EXPECT_EQ(belowPresses_, 0) << "a hidden button lets nothing through";

        EXPECT_EQ(message()->getString(), c.revealedAfter ? hintOf(kStage) : c.message);
        EXPECT_EQ(hintButton()->isVisible(), !c.revealedAfter);
        EXPECT_EQ(headingRevealed(), c.revealedAfter);
        const Stored after = readStored();
        // Comparing optionals also checks that no key was written needlessly: reopening a revealed
        // stage with an empty store leaves the count missing, not 3.
        EXPECT_EQ(after.freeHints, c.after.freeHints);
        EXPECT_EQ(after.reviewOpen, c.after.reviewOpen);
        EXPECT_EQ(after.revealed, c.after.revealed);
    }
}

TEST_F(HintAllowanceTest, ARevealedStageReopensWithItsHintAndCostsNothing)
{
    open(kStage);
    ASSERT_TRUE(harness_.tapNode("hint/hint_button"));
    ASSERT_TRUE(harness_.tapNode("hint/close_button"));
    EXPECT_EQ(dialog(), nullptr);
    // The fallback is 3, so a count that was never written would fail here.
    ASSERT_EQ(engine::KeyValueStore::shared().getInt("HintCount", 3), 2);

    host_->clear();
    open(kStage);
    EXPECT_EQ(message()->getString(), hintOf(kStage));
    EXPECT_FALSE(hintButton()->isVisible());
    EXPECT_TRUE(headingRevealed());
    EXPECT_EQ(engine::KeyValueStore::shared().getInt("HintCount", 3), 2);
    // Reopening still reports the screen and shows the banner, so only the event is ruled out.
    for (const HostCall& call : hostCalls()) {
        EXPECT_NE(call.method, "sendEvent") << call;
    }

    // The allowance is the game's, not the stage's: the next stage sees what is left.
    open(kStage + 1);
    EXPECT_EQ(message()->getString(), "あと2回見ることができます");
    EXPECT_TRUE(hintButton()->isVisible());
    EXPECT_FALSE(headingRevealed());
}

// The delay is bracketed: nothing has happened after 0.25 s, and 0.1 s more, 0.35 s in all, is
// past the 0.3 s.
TEST_F(HintAllowanceTest, TheReviewLinkRevealsTheHintThreeTenthsOfASecondLaterOrNotAtAllWhenClosedFirst)
{
    engine::KeyValueStore::shared().setInt("HintCount", 0);
    open(kStage);
    ASSERT_TRUE(harness_.tapNode("hint/hint_button"));
    EXPECT_EQ(host_->callsTo("openURL").size(), 1u);
    harness_.stepSeconds(0.25);
    EXPECT_TRUE(hintButton()->isVisible()) << "not before the delay";
    EXPECT_FALSE(engine::KeyValueStore::shared().hasKey(kRevealedKey));
    harness_.stepSeconds(0.1);
    EXPECT_FALSE(hintButton()->isVisible());
    // The fallback is the opposite of the expected value, so a missing key fails; the check after
    // the early close does the same the other way round.
    EXPECT_FALSE(engine::KeyValueStore::shared().getBool("ReviewHint", true));

    // Another stage, offer spent: the video.
    open(kStage + 1);
    EXPECT_EQ(message()->getString(), "動画を視聴すると見ることができます");

    // Closed within the delay: the offer stays open and the stage hidden.
    engine::KeyValueStore::shared().setBool("ReviewHint", true);
    open(kStage + 2);
    host_->clear();
    ASSERT_TRUE(harness_.tapNode("hint/hint_button"));
    harness_.stepSeconds(0.1);
    ASSERT_TRUE(harness_.tapNode("hint/close_button"));
    // Long enough for a reveal still pending after the close to show itself in the store or as an
    // event.
    harness_.stepSeconds(1);
    EXPECT_TRUE(engine::KeyValueStore::shared().getBool("ReviewHint", false));
    EXPECT_FALSE(engine::KeyValueStore::shared().hasKey("OpenHint7"));
    EXPECT_EQ(hostCalls(), (std::vector<HostCall>{{"openURL", {Settings::getInstance()->getHintReviewUrl()}}}));
}

// The packaged resources with a settings file of the test's own, for as long as it lives.
class OwnSettings {
public:
    // Builds a resource folder of links to the packaged files. `data` is a real folder, so that
    // settings.json can be written there without touching the packaged one. The folder must not
    // hold such links yet, as creating a link over an existing name throws.
    OwnSettings(const std::string& dir, const std::string& settingsJson)
        : packaged_(engine::FileUtils::getInstance().getResourceRoot())
    {
        namespace fs = std::filesystem;
        const fs::path root(dir);
        fs::create_directories(root / "data");
        for (const fs::directory_entry& entry : fs::directory_iterator(packaged_)) {
            if (entry.path().filename() != "data") {
                fs::create_directory_symlink(entry.path(), root / entry.path().filename());
            }
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(packaged_) / "data")) {
            if (entry.path().filename() != "settings.json") {
                fs::create_symlink(entry.path(), root / "data" / entry.path().filename());
            }
        }
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the settings are reloaded from it.
        std::ofstream(root / "data" / "settings.json") << settingsJson;
        engine::FileUtils::getInstance().setResourceRoot(dir);
        Settings::getInstance()->reload();
    }
    // Runs even when a failed assertion leaves the test early, so later tests get the packaged
    // settings back. The root must be restored before the reload, which would otherwise read the
    // test's file again.
    ~OwnSettings()
    {
        engine::FileUtils::getInstance().setResourceRoot(packaged_);
        Settings::getInstance()->reload();
    }
    // A copy would restore the packaged root a second time, perhaps while another object still
    // needs its own.
    OwnSettings(const OwnSettings&) = delete;
    OwnSettings& operator=(const OwnSettings&) = delete;

private:
    std::string packaged_;
};

TEST_F(HintAllowanceTest, TheReviewOfferOpensTheHintLinkOfTheBuildSettingsNotTheTitles)
{
    // The two links differ, so taking the title's link for the hint's would show in the recorded
    // call.
    OwnSettings settings(harness_.writablePath() + "resources",
                         R"({"title_review_url": "https://title.example/review",
                             "hint_review_url": "https://hint.example/share/net.example.game"})");
    engine::KeyValueStore::shared().setInt("HintCount", 0);
    open(kStage);
    host_->clear();
    ASSERT_TRUE(harness_.tapNode("hint/hint_button"));
    // The review event is absent because it comes with the reveal, and the test does not wait for
    // that.
    EXPECT_EQ(hostCalls(), (std::vector<HostCall>{{"openURL", {std::string("https://hint.example/share/net.example.game")}}}));
}

} // namespace
