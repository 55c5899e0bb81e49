// The whole game as a new player plays it, through its screens: a fresh store, start-up and
// the title, the tutorial to its end, the prologue, then the sixty stages, each opened from
// the file list and the stage list and answered in the chat, the cut as stage 58 begins and
// the ending after stage 60. Every press is a touch on a node the screen shows, made by the
// desktop's script steps; the store file is read again at the end.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "App/AppDelegate.h"
#include "App/GameOptions.h"
#include "App/Settings.h"
#include "AppInfo/AppInfo.h"
#include "Layer/FileSelectLayer.h"
#include "Layer/HeaderLayer.h"
#include "Layer/StageSelectLayer.h"
#include "Layer/Talk.h"
#include "LoopbackHttpServer.h"
#include "Manager/GameManager.h"
#include "Manager/StageManager.h"
#include "RecordingHost.h"
#include "Scene/Play.h"
#include "Scene/StageSelect.h"
#include "Scene/Title.h"
#include "ScriptPlayer.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/HostBridge.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/StringUtils.h"
#include "engine/TextureCache.h"
#include "engine/testing/Harness.h"

namespace {

using engine::testing::Harness;
using engine::testing::HarnessOptions;

// In each file one stage is first answered wrongly and then tried again; in file 3 the player
// sees the answer through the share instead, and in file 4 tries twice before the right pick,
// whose confirmation, the scene's third, brings the ad trap.
constexpr int kWrongFirst[] = {2, 14, 25, 37, 48, 59};
constexpr int kSeeTheAnswer = 25;
constexpr int kTwiceWrong = 37;
constexpr int kCutStage = 58;
constexpr int kLastStage = 60;

constexpr const char* kReadOn = "tap 5 600\nwait 0.05\n";

bool isWrongFirst(int stage)
{
    for (int s : kWrongFirst) {
        if (s == stage) {
            return true;
        }
    }
    return false;
}

int fileOf(int stage)
{
    return (stage - 1) / FileSelectLayer::kStagesPerFile + 1;
}

class WholeGameTest : public ::testing::Test {
protected:
    WholeGameTest() : harness_(harnessOptions()) {}

    static HarnessOptions harnessOptions()
    {
        HarnessOptions options;
        options.app = GameOptions::identity();
        options.frameWidth = static_cast<int>(GameOptions::kDesignWidth);
        options.frameHeight = static_cast<int>(GameOptions::kDesignHeight);
        // Sixty stages of game time: the frames are stepped without being drawn.
        options.draw = false;
        return options;
    }

    void SetUp() override
    {
        engine::setLogToStderr(false);
        engine::setLogSink([this](engine::LogLevel, const std::string& line) { log_.push_back(line); });
        AppInfo::getInstance()->resetForTests();
        StageManager::getInstance()->resetForTests();
        GameManager::getInstance()->resetForTests();
        // No network: the packaged content, as on a phone without a connection.
        testsupport::LoopbackHttpServer closed;
        const std::string url = closed.url("/");
        closed.stop();
        Settings::getInstance()->setBaseUrlOverride(url);
        Settings::getInstance()->reload();
        auto host = std::make_unique<RecordingHost>();
        host_ = host.get();
        engine::HostBridge::setCurrent(std::move(host));
    }

    void TearDown() override
    {
        harness_.terminate();
        engine::HostBridge::setCurrent(nullptr);
        AppInfo::getInstance()->resetForTests();
        StageManager::getInstance()->resetForTests();
        GameManager::getInstance()->resetForTests();
        Settings::getInstance()->setBaseUrlOverride("");
        Settings::getInstance()->reload();
        engine::setLogSink({});
        engine::setLogToStderr(true);
    }

    // Plays script steps to their end; the failures of the step that stopped them.
    std::vector<std::string> run(const std::string& text)
    {
        std::vector<ScriptPlayer::Step> parsed;
        std::string error;
        if (!ScriptPlayer::parse(text, "steps", parsed, error)) {
            return {error};
        }
        ScriptPlayer player(std::move(parsed));
        for (int frame = 0; !player.isFinished() && frame < 20000; ++frame) {
            player.update(Harness::kFrameSeconds);
            harness_.stepFrames(1);
        }
        if (!player.isFinished()) {
            return {"the steps never finished"};
        }
        return player.failures();
    }
    // The same, for steps that must all succeed.
    bool steps(const std::string& text)
    {
        const std::vector<std::string> failures = run(text);
        for (const std::string& failure : failures) {
            ADD_FAILURE() << failure << "\nin the steps:\n" << text;
        }
        return failures.empty();
    }
    // Steps frames for up to `seconds` of game time until `done` holds.
    bool waitFor(const std::function<bool()>& done, double seconds)
    {
        for (double waited = 0; waited < seconds; waited += static_cast<double>(Harness::kFrameSeconds)) {
            if (done()) {
                return true;
            }
            harness_.stepFrames(1);
        }
        return done();
    }

    // The run draws no frame by itself; each screen that matters is drawn once, as the player
    // would see it, so that drawing the real screens is part of the run.
    static void draw() { engine::Director::getInstance()->drawScene(); }

    engine::Node* find(const std::string& path) const { return harness_.find(path); }
    Play* play() const { return dynamic_cast<Play*>(find("main_layer")); }
    StageSelect* select() const { return dynamic_cast<StageSelect*>(find("main_layer")); }
    bool titleRunning() const { return dynamic_cast<Title*>(find("main_layer")) != nullptr; }
    bool logged(const std::string& text) const
    {
        for (const std::string& line : log_) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    static bool shows(const engine::Node* node, const char* image)
    {
        const auto* sprite = dynamic_cast<const engine::Sprite*>(node);
        engine::Texture* texture = engine::TextureCache::getInstance()->addImage(image);
        return sprite && texture && sprite->getTexture() == texture;
    }
    static int state(int stage) { return GameManager::getInstance()->getStageState(stage); }

    // A text line of the running stage other than its answer.
    int wrongLine() const
    {
        for (const Talk* row : play()->getTalks()) {
            if (row->kind == Talk::TEXT && row->talkId != play()->getStageInfo().answer) {
                return row->talkId;
            }
        }
        return 0;
    }

    // Taps the chat until the script, and the ad row after it, are out.
    void readChat()
    {
        const int lines = static_cast<int>(play()->getStageInfo().talkList.size());
        std::string taps;
        for (int i = 0; i < lines; ++i) {
            taps += kReadOn;
        }
        ASSERT_TRUE(steps(taps));
        EXPECT_GE(play()->getTalkCount(), lines);
    }

    // In the reasoning part: picks `line`, confirms, taps the tap-to-continue screen (and the
    // ad trap that every third confirmation brings over it) and the verdict away.
    void answerWith(int line, bool correct)
    {
        ASSERT_TRUE(steps(engine::format("line %d\nwait 0.1\nanswer\nwait 0.5\n", line)));
        ASSERT_NE(find("main_layer/pre_result"), nullptr);
        if (find("main_layer/pre_result/trap_ad")) {
            ++traps_;
            ASSERT_TRUE(steps("close\nwait 0.1\n"));
            ASSERT_EQ(find("main_layer/pre_result/trap_ad"), nullptr);
            ASSERT_NE(find("main_layer/pre_result"), nullptr) << "the trap's close went through to the screen";
        }
        ASSERT_TRUE(steps("close\nwait 0.1\n"));
        ASSERT_NE(find("main_layer/result/verdict"), nullptr);
        draw();
        EXPECT_TRUE(shows(find("main_layer/result/verdict"), correct ? "image/result/seikai.png" : "image/result/huseikai.png"));
        ASSERT_TRUE(steps("close\nwait 0.1\n"));
        if (correct) {
            EXPECT_NE(find("main_layer/cutin_banner"), nullptr);
        } else {
            EXPECT_NE(find("main_layer/incorrect"), nullptr);
        }
    }

    // The file list: files 1 to `open` without their lock, the rest locked; the first locked
    // file refuses both a touch and the script's step.
    void checkFileList(int open)
    {
        StageSelect* list = select();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->getDispType(), StageSelect::FILE_SELECT);
        const auto& buttons = list->getFileSelectLayer()->getFileButtons();
        for (int n = 1; n <= FileSelectLayer::kFileCount; ++n) {
            const engine::Node* lock = buttons[static_cast<std::size_t>(n - 1)]->getChildByName("lock_icon");
            ASSERT_NE(lock, nullptr);
            EXPECT_EQ(lock->isVisible(), n > open) << "file " << n;
        }
        draw();
        if (open >= FileSelectLayer::kFileCount) {
            return;
        }
        const int locked = open + 1;
        harness_.tap(Harness::centreOf(buttons[static_cast<std::size_t>(locked - 1)]));
        ASSERT_TRUE(steps("wait 0.3\n"));
        EXPECT_EQ(list->getDispType(), StageSelect::FILE_SELECT) << "a locked file slid the list";
        EXPECT_TRUE(logged(engine::format("File%dをプレイするためにはFile%dをクリアしてください。", locked, open)));
        EXPECT_EQ(run(engine::format("file %d\n", locked)),
                  std::vector<std::string>{engine::format("line 1: file %d is locked", locked)});
    }

    // The stage list of `stage`'s file: the stages before it cleared, it open, the rest locked.
    void checkStageList(int stage)
    {
        draw();
        const int first = FileSelectLayer::firstStageOf(fileOf(stage));
        for (int s = first; s < first + StageSelectLayer::kRowCount; ++s) {
            const engine::Node* row = find(engine::format("main_layer/stage_select/stage_button_%d", s));
            ASSERT_NE(row, nullptr) << "stage " << s;
            const char* icon = s < stage ? "image/stage/clear.png" : s == stage ? "image/stage/open.png" : "image/stage/lock.png";
            EXPECT_TRUE(shows(row->getChildByName("state"), icon)) << "stage " << s << " should show " << icon;
        }
    }

    // From the stage select wherever it was left: the file of `stage`, then its row.
    void openFromTheLists(int stage)
    {
        StageSelect* list = select();
        ASSERT_NE(list, nullptr);
        const int file = fileOf(stage);
        if (list->getDispType() == StageSelect::STAGE_SELECT && list->getStageSelectLayer()->getFileNumber() != file) {
            ASSERT_TRUE(steps("press back_button\nwait 0.3\n"));
        }
        if (list->getDispType() == StageSelect::FILE_SELECT) {
            ASSERT_NO_FATAL_FAILURE(checkFileList(file));
            ASSERT_TRUE(steps(engine::format("file %d\nwait 0.3\n", file)));
        }
        ASSERT_EQ(list->getDispType(), StageSelect::STAGE_SELECT);
        ASSERT_EQ(list->getStageSelectLayer()->getFileNumber(), file);
        ASSERT_NO_FATAL_FAILURE(checkStageList(stage));
        ASSERT_TRUE(steps(engine::format("stage %d\nwait 0.6\n", stage)));
        ASSERT_NE(play(), nullptr);
        ASSERT_EQ(play()->getStageInfo().id, stage);
    }

    // One stage from its row in the list back to the list.
    void playStage(int stage)
    {
        ASSERT_NO_FATAL_FAILURE(openFromTheLists(stage));
        if (stage == kCutStage) {
            // The cut began with the row's press: the header comes back after 4 s.
            ASSERT_NE(find("main_layer/cut"), nullptr);
            EXPECT_FALSE(play()->getHeaderLayer()->isVisible());
            draw();
            ASSERT_TRUE(steps("wait 3.6\n"));
            EXPECT_EQ(find("main_layer/cut"), nullptr);
            EXPECT_TRUE(play()->getHeaderLayer()->isVisible());
        } else {
            EXPECT_EQ(find("main_layer/cut"), nullptr);
        }
        if (stage == kLastStage) {
            ASSERT_NO_FATAL_FAILURE(playTheEnding());
            return;
        }
        ASSERT_NO_FATAL_FAILURE(readChat());
        ASSERT_TRUE(steps("reason\nwait 0.2\n"));
        ASSERT_EQ(play()->getPart(), Play::REASONING_PART);
        const int answer = play()->getStageInfo().answer;
        if (isWrongFirst(stage)) {
            ASSERT_NO_FATAL_FAILURE(answerWith(wrongLine(), false));
            EXPECT_EQ(state(stage), GameManager::OPEN);
            if (stage == kSeeTheAnswer) {
                ASSERT_TRUE(steps("press see_button\nwait 0.1\npress share_button\nwait 0.1\n"));
                EXPECT_EQ(play()->getPart(), Play::ANSWER_PART);
                EXPECT_EQ(find("main_layer/incorrect"), nullptr);
            } else {
                for (int attempt = stage == kTwiceWrong ? 2 : 1; attempt > 0; --attempt) {
                    ASSERT_TRUE(steps("press retry_button\nwait 0.1\n"));
                    EXPECT_EQ(find("main_layer/incorrect"), nullptr);
                    ASSERT_EQ(play()->getPart(), Play::REASONING_PART);
                    if (attempt > 1) {
                        ASSERT_NO_FATAL_FAILURE(answerWith(wrongLine(), false));
                    }
                }
                const int trapsBefore = traps_;
                ASSERT_NO_FATAL_FAILURE(answerWith(answer, true));
                EXPECT_EQ(traps_ - trapsBefore, stage == kTwiceWrong ? 1 : 0);
            }
        } else {
            ASSERT_NO_FATAL_FAILURE(answerWith(answer, true));
        }
        // The epilogue, one row a second, ends with the footer.
        ASSERT_TRUE(waitFor([this] { return play()->getAnswerFooter() != nullptr; }, 8));
        draw();
        EXPECT_EQ(state(stage), GameManager::CLEAR);
        EXPECT_EQ(state(stage + 1), GameManager::OPEN);
        ASSERT_TRUE(steps("press stage_button\nwait 0.6\n"));
        ASSERT_NE(select(), nullptr);
    }

    // Stage 60 has no question: it is read to its end, and the ending closes the game.
    void playTheEnding()
    {
        EXPECT_EQ(play()->getStartButton(), nullptr);
        const int lines = static_cast<int>(play()->getStageInfo().talkList.size());
        std::string taps;
        for (int shown = 1; shown < lines; ++shown) {
            taps += kReadOn;
        }
        ASSERT_TRUE(steps(taps));
        ASSERT_EQ(play()->getTalkCount(), lines);
        EXPECT_EQ(find("main_layer/ending"), nullptr);
        ASSERT_TRUE(steps(kReadOn));
        ASSERT_NE(find("main_layer/ending"), nullptr);
        EXPECT_TRUE(logged("FIN"));
        ASSERT_TRUE(steps("tap 320 568\nwait 2.1\n"));
        draw();
        ASSERT_NE(play(), nullptr) << "a tap during the fade-in left the stage";
        ASSERT_TRUE(steps("tap 320 568\nwait 0.6\n"));
        ASSERT_NE(select(), nullptr);
    }

    Harness harness_;
    RecordingHost* host_ = nullptr; // owned by the bridge
    std::vector<std::string> log_;
    int traps_ = 0;
};

TEST_F(WholeGameTest, FromAFreshStoreThroughTheTutorialAndAllSixtyStagesToTheEnding)
{
    // Start-up to the title, on a store nobody has played.
    AppDelegate delegate;
    ASSERT_TRUE(harness_.start(delegate));
    ASSERT_TRUE(harness_.stepUntil([this] { return titleRunning(); }, 20));
    ASSERT_TRUE(GameManager::getInstance()->isTutorial());
    EXPECT_EQ(state(1), GameManager::OPEN);
    for (int s = 2; s <= kLastStage; ++s) {
        EXPECT_EQ(state(s), GameManager::LOCK) << s;
    }

    // The tutorial, first its how-to dialog: the player ticks "do not show again" and closes
    // it, so no later stage shows it. Then read, reason, the one pickable answer, the verdict,
    // cut-in and epilogue.
    ASSERT_TRUE(steps("press start_button\nwait 0.6\n"));
    ASSERT_NE(play(), nullptr);
    ASSERT_EQ(play()->getStageInfo().id, 0);
    ASSERT_NE(find("main_layer/description"), nullptr);
    ASSERT_TRUE(steps("press check_box\nclose\nwait 0.2\n"));
    ASSERT_EQ(find("main_layer/description"), nullptr);
    ASSERT_NO_FATAL_FAILURE(readChat());
    ASSERT_TRUE(steps("reason\nwait 0.2\n"));
    ASSERT_NO_FATAL_FAILURE(answerWith(play()->getStageInfo().answer, true));
    ASSERT_TRUE(waitFor([this] { return play()->getAnswerFooter() != nullptr; }, 8));

    // The footer's next: the prologue over the tutorial, then the stage select above it.
    ASSERT_TRUE(steps("press next_button\nwait 15\n" + std::string(kReadOn)));
    ASSERT_NE(find("main_layer/prologue"), nullptr);
    EXPECT_FALSE(play()->getHeaderLayer()->isVisible());
    draw();
    EXPECT_TRUE(GameManager::getInstance()->isTutorial());
    ASSERT_TRUE(steps("wait 16.2\n"));
    ASSERT_NE(select(), nullptr);
    EXPECT_FALSE(GameManager::getInstance()->isTutorial());
    EXPECT_EQ(harness_.sceneStack().size(), 3u);

    for (int stage = 1; stage <= kLastStage; ++stage) {
        SCOPED_TRACE(engine::format("stage %d", stage));
        ASSERT_NO_FATAL_FAILURE(playStage(stage));
    }

    // Back on stage 60's list after the ending: every file open, every stage but the last
    // cleared; back to the title, whose start now leads to the stage select.
    ASSERT_EQ(select()->getStageSelectLayer()->getFileNumber(), 6);
    ASSERT_TRUE(steps("press back_button\nwait 0.3\n"));
    ASSERT_NO_FATAL_FAILURE(checkFileList(FileSelectLayer::kFileCount));
    ASSERT_TRUE(steps("press back_button\nwait 0.6\n"));
    ASSERT_TRUE(titleRunning());
    ASSERT_TRUE(steps("press start_button\nwait 0.6\n"));
    EXPECT_NE(select(), nullptr);

    EXPECT_EQ(traps_, 1) << "the ad trap comes on a scene's third confirmation only";
    const auto shares = host_->callsTo("shareTwitter");
    ASSERT_EQ(shares.size(), 1u);
    const std::string title = StageManager::getInstance()->getStageInfo(kSeeTheAnswer).title;
    EXPECT_EQ(std::get<std::string>(shares[0].args.at(0)), "「" + title + "」のダメ男はだれ？\n#zanmo男");

    // The store as the next start-up finds it.
    const std::string path = engine::KeyValueStore::shared().path();
    harness_.terminate();
    engine::KeyValueStore::closeShared();
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::open(path);
    EXPECT_FALSE(store->getBool("isTutorial", true));
    for (int s = 0; s < kLastStage; ++s) {
        EXPECT_EQ(store->getInt(engine::format("StageState%d", s), -1), GameManager::CLEAR) << s;
    }
    // Stage 60 is never answered, so it is never stored as cleared: read to its end, it stays open.
    EXPECT_EQ(store->getInt(engine::format("StageState%d", kLastStage), -1), GameManager::OPEN);
}

} // namespace
