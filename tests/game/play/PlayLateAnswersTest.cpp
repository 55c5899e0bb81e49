// Host answers that arrive after what asked for them is gone: a rewarded video's success, a
// share's return, a yes to the leave question. None may reach a closed dialog or a destroyed
// scene: nothing is written, nothing is heard, nothing moves.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Manager/StageManager.h"
#include "OutcomeTestSupport.h"
#include "Scene/Play.h"
#include "Scene/Title.h"
#include "engine/Director.h"
#include "engine/KeyValueStore.h"

namespace {

using outcometest::OutcomeFixture;
using Lines = std::vector<std::string>;

class PlayLateAnswersTest : public OutcomeFixture {
protected:
    bool playing() const { return dynamic_cast<Play*>(harness_.find("main_layer")) != nullptr; }
    bool titleShown() const { return dynamic_cast<Title*>(harness_.find("main_layer")) != nullptr; }

    // A wrong answer on stage 1: its dialog is open.
    void wrongAnswer()
    {
        ASSERT_NO_FATAL_FAILURE(reasonAndPick(1, 2));
        ASSERT_NO_FATAL_FAILURE(answer());
        harness_.stepFrames(1);
    }
    // The allowance spent, so that the hint dialog opened from the wrong-answer dialog asks for a video.
    void askForAVideo()
    {
        engine::KeyValueStore::shared().setInt("HintCount", 0);
        engine::KeyValueStore::shared().setBool("ReviewHint", false);
        ASSERT_NO_FATAL_FAILURE(wrongAnswer());
        ASSERT_TRUE(harness_.tapNode("main_layer/incorrect/result_bg/hint_button"));
        ASSERT_TRUE(harness_.tapNode("main_layer/hint/hint_button"));
        ASSERT_EQ(callsTo("showAdstir").size(), 1u);
    }
    // Back asks the host whether to leave; the question stays pending.
    void askToLeave()
    {
        ASSERT_TRUE(harness_.tapNode("main_layer/header/back_button"));
        ASSERT_EQ(callsTo("confirmMessage").size(), 1u);
    }
    void leaveByYes()
    {
        ASSERT_TRUE(RecordingHost::answer("confirm_positive"));
        harness_.stepSeconds(0.7);
        ASSERT_TRUE(titleShown());
    }
    // The share screen over the wrong-answer dialog, with `whileSharing` run inside the host's share.
    void openShareScreen(std::function<void()> whileSharing)
    {
        ASSERT_NO_FATAL_FAILURE(wrongAnswer());
        ASSERT_TRUE(harness_.tapNode("main_layer/incorrect/result_bg/see_button"));
        host_->onCall("shareTwitter", [whileSharing](const RecordingHost::Call&) { whileSharing(); });
    }
    void share() { ASSERT_TRUE(harness_.tapNode("main_layer/incorrect/giveup_layer/share_button")); }
};

TEST_F(PlayLateAnswersTest, AnAnswerAfterItsDialogOrSceneIsGoneDoesNothing)
{
    struct Case {
        const char* name;
        // Up to the moment the answer is due; the store and the sounds are taken here.
        std::function<void()> arrange;
        // Delivers the answer (and, for a share, closes what asked for it while the host shares).
        std::function<void()> deliver;
        Lines sounds;
        Lines hostCalls;
        bool playingAfter;
        // Scenes the delivery itself leaves (the pop while the host shares).
        std::size_t popped = 0;
    };
    const std::vector<Case> cases = {
        {"a video success after its hint dialog closed",
         [this] {
             askForAVideo();
             ASSERT_TRUE(harness_.tapNode("main_layer/hint/close_button"));
         },
         [] { ASSERT_TRUE(RecordingHost::answer("adstir_callback_sccess")); }, {}, {}, true},
        {"a video success after the scene was popped",
         [this] {
             askForAVideo();
             askToLeave();
             leaveByYes();
         },
         [] { ASSERT_TRUE(RecordingHost::answer("adstir_callback_sccess")); }, {}, {}, false},
        {"a share returning after its dialogs closed",
         [this] { openShareScreen([this] { harness_.find("main_layer/incorrect")->removeFromParent(); }); },
         [this] { share(); }, {"♪select"}, {"shareTwitter"}, true},
        {"a share returning after the scene was popped",
         [this] {
             openShareScreen([this] {
                 engine::Director::getInstance()->popScene();
                 harness_.stepFrames(2);
             });
         },
         // The title names its screen as it shows again.
         [this] { share(); }, {"♪select"}, {"shareTwitter", "sendScreen"}, false, 1},
        {"a yes after the question was answered no",
         [this] {
             wrongAnswer();
             askToLeave();
             ASSERT_TRUE(RecordingHost::answer("confirm_negative"));
         },
         [] { ASSERT_TRUE(RecordingHost::answer("confirm_positive")); }, {}, {}, true},
        {"a yes after the scene was popped from the footer",
         [this] {
             ASSERT_NO_FATAL_FAILURE(reasonAndPick(1, StageManager::getInstance()->getStageInfo(1).answer));
             ASSERT_NO_FATAL_FAILURE(answer());
             harness_.stepSeconds(2);
             // Asked during the epilogue, left from its footer before answering.
             askToLeave();
             harness_.stepSeconds(4);
             ASSERT_TRUE(harness_.tapNode(
                 "main_layer/scroll_view/inner_container/talk_layer/answer_footer/footer_bg/stage_button"));
             harness_.stepSeconds(0.7);
             ASSERT_TRUE(titleShown());
         },
         [] { ASSERT_TRUE(RecordingHost::answer("confirm_positive")); }, {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(c.arrange());
        harness_.stepFrames(2);
        const std::map<std::string, std::string> stored = storeFile();
        const std::size_t depth = harness_.sceneStack().size();
        takeSounds();
        host_->clear();

        ASSERT_NO_FATAL_FAILURE(c.deliver());
        harness_.stepSeconds(1);
        EXPECT_EQ(storeFile(), stored);
        EXPECT_EQ(takeSounds(), c.sounds);
        Lines calls;
        for (const RecordingHost::Call& call : host_->calls()) {
            calls.push_back(call.method);
        }
        EXPECT_EQ(calls, c.hostCalls) << "no event, no banner";
        EXPECT_EQ(playing(), c.playingAfter);
        EXPECT_EQ(harness_.sceneStack().size(), depth - c.popped) << "nothing more left";
        host_->onCall("shareTwitter", {});
    }
}

} // namespace
