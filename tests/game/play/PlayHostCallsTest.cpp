// Every host call the outcome makes on a long road through two stages (wrong answers with
// their hint, trap, interstitial and give-up, then a right one), in order and with its
// arguments, each checked against the host-call table: its name, its signature, the kinds of
// its arguments.
#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "App/Settings.h"
#include "Manager/HostCalls.h"
#include "Manager/StageManager.h"
#include "OutcomeTestSupport.h"
#include "Scene/Play.h"
#include "engine/KeyValueStore.h"

namespace {

using outcometest::bannerAt;
using outcometest::OutcomeFixture;
using Id = HostCalls::Id;

// One call the test waits for. Only the id and the arguments are kept; the method's name and
// signature are taken from the host-call table when the lists are compared.
struct Expected {
    Id id;
    std::vector<engine::HostValue> args;
};

// A banner call at a height given as in the layout; bannerAt turns it into the value the host
// receives, so the steps below can keep plain numbers such as 140 or 20.
Expected show(float designY)
{
    return {Id::showRectangle, {bannerAt(designY), true}};
}
const Expected kHide{Id::hideRectangle, {}};

// The text is wrapped in std::string so that the value holds a string and not whatever a bare
// pointer would convert to.
Expected screen(const char* name)
{
    return {Id::sendScreen, {std::string(name)}};
}

Expected event(const char* category, const char* action, const char* label)
{
    return {Id::sendEvent, {std::string(category), std::string(action), std::string(label)}};
}

// Two floats match when they differ by less than 0.01, so 20.004 passes for 20, which leaves room
// for rounding in a computed banner position. Everything else needs the same kind and the same
// value: a float never equals a value of another kind.
bool sameValue(const engine::HostValue& a, const engine::HostValue& b)
{
    const float* x = std::get_if<float>(&a);
    const float* y = std::get_if<float>(&b);
    if (x && y) {
        return std::abs(*x - *y) < 0.01f;
    }
    return a == b;
}

class PlayHostCallsTest : public OutcomeFixture {
protected:
    // Needs the wrong-answer dialog to be open, as its button is the one tapped.
    void hintFromTheWrongAnswer()
    {
        ASSERT_TRUE(harness_.tapNode("main_layer/incorrect/result_bg/hint_button"));
        ASSERT_NE(harness_.find("main_layer/hint"), nullptr);
    }
    // A failed tap ends only this helper, not the test body; the path in the message tells which
    // step it was.
    void press(const std::string& path) { ASSERT_TRUE(harness_.tapNode(path)) << path; }
};

// The record is cleared once, after the first pick, and then grows through both stages. Each step
// appends what it should have caused to the expected list, and the two lists are compared only at
// the end, so a call made too early, too late or twice shows up as a difference.
TEST_F(PlayHostCallsTest, TheOutcomeCallsTheHostOnlyAsTheTableSaysAndInOrder)
{
    const std::string footer = "main_layer/scroll_view/inner_container/talk_layer/answer_footer/footer_bg/";
    // The free hints spent on earlier stages; the review offer is still there.
    engine::KeyValueStore::shared().setInt("HintCount", 0);
    ASSERT_NO_FATAL_FAILURE(reasonAndPick(1, 2));
    host_->clear();
    std::vector<Expected> expected;
    auto expect = [&expected](std::vector<Expected> more) { expected.insert(expected.end(), more.begin(), more.end()); };

    // 1st wrong answer: the hint by the review link.
    ASSERT_NO_FATAL_FAILURE(answer());
    expect({show(140), kHide, show(20)});
    ASSERT_NO_FATAL_FAILURE(hintFromTheWrongAnswer());
    press("main_layer/hint/hint_button");
    harness_.stepSeconds(0.4);
    press("main_layer/hint/close_button");
    press("main_layer/incorrect/result_bg/retry_button");
    expect({screen("ヒント画面"), show(130), {Id::openURL, {Settings::getInstance()->getHintReviewUrl()}},
            event("ヒント", "ヒント見る", "レビュー"), show(110), kHide});

    // 2nd: the share screen, closed.
    ASSERT_NO_FATAL_FAILURE(answer());
    // Closing the share screen without sharing returns to the wrong-answer dialog: the banner goes
    // back to 110, and neither a share nor an event is expected.
    press("main_layer/incorrect/result_bg/see_button");
    press("main_layer/incorrect/giveup_layer/close_button");
    press("main_layer/incorrect/result_bg/retry_button");
    expect({show(140), kHide, show(20), screen("正解を見る画面"), show(130), show(110), kHide});

    // 3rd: the trap, the interstitial of every third wrong-answer dialog, then the share.
    ASSERT_NO_FATAL_FAILURE(confirm());
    harness_.stepSeconds(0.4);
    // The trap has to be closed between the confirmation and the tap that goes on, which is why
    // the steps are made one by one here.
    press("main_layer/pre_result/trap_ad/close_button");
    ASSERT_NO_FATAL_FAILURE(tapToContinue());
    ASSERT_NO_FATAL_FAILURE(closeVerdict());
    press("main_layer/incorrect/result_bg/see_button");
    press("main_layer/incorrect/giveup_layer/share_button");
    expect({show(380), kHide, show(140), kHide, {Id::showInterstitial, {}}, show(20), screen("正解を見る画面"), show(130),
            {Id::shareTwitter, {std::string("「残業の夜」のダメ男はだれ？\n#zanmo男"), std::string()}},
            event("答えを見る", "答え確認", "シェア"), kHide, kHide});

    // On to stage 2 in the same scene.
    harness_.stepSeconds(2.5);
    // The footer comes 2 s after a give-up share, so the 2.5 s wait is enough for its button to
    // exist.
    press(footer + "next_button");
    press("main_layer/pre_next/panel/ok_button");
    expect({show(320), kHide, kHide});
    ASSERT_EQ(play()->getStageInfo().id, 2);
    startReasoning();
    ASSERT_NO_FATAL_FAILURE(pickLine(2));

    // 4th: the hint by a video, which fails once.
    ASSERT_NO_FATAL_FAILURE(answer());
    ASSERT_NO_FATAL_FAILURE(hintFromTheWrongAnswer());
    press("main_layer/hint/hint_button");
    ASSERT_TRUE(RecordingHost::answer("adstir_callback_failed"));
    press("main_layer/hint/hint_button");
    ASSERT_TRUE(RecordingHost::answer("adstir_callback_sccess"));
    press("main_layer/hint/close_button");
    press("main_layer/incorrect/result_bg/retry_button");
    // Both presses ask for a video, but only the successful one is followed by an event.
    expect({show(140), kHide, show(20), screen("ヒント画面"), show(130), {Id::showAdstir, {}}, {Id::showAdstir, {}},
            event("ヒント", "ヒント見る", "動画"), show(110), kHide});

    // The revealed hint again, from the header.
    harness_.stepFrames(1);
    press("main_layer/header/hint_button");
    press("main_layer/hint/close_button");
    // No wrong-answer dialog lies underneath this time, so closing the hint hides the banner
    // instead of moving it to 110.
    expect({screen("ヒント画面"), show(130), kHide});

    // 5th, right: the verdict, then the footer's share and stage list.
    ASSERT_NO_FATAL_FAILURE(pickLine(play()->getStageInfo().answer));
    ASSERT_NO_FATAL_FAILURE(answer());
    harness_.stepSeconds(6);
    // A right answer's footer comes about 5.4 s after the verdict closes, within the 6 s waited.
    // Unlike the give-up share, this one sends no event.
    press(footer + "share_button");
    press(footer + "stage_button");
    expect({show(140), kHide, {Id::shareTwitter, {std::string("ダメ男をつかまえました！\n#zanmo男"), std::string()}}, kHide});

    const std::vector<RecordingHost::Call>& calls = host_->calls();
    for (const RecordingHost::Call& call : calls) {
        const HostCalls::Method* method = HostCalls::find(call.method);
        ASSERT_NE(method, nullptr) << toString(call);
        EXPECT_EQ(call.cls, HostCalls::kHostClass);
        EXPECT_EQ(call.signature, method->signature) << toString(call);
        // Fatal on purpose: the loop below indexes the table's argument kinds by the call's own
        // argument count.
        ASSERT_EQ(call.args.size(), method->args.size()) << toString(call);
        for (std::size_t i = 0; i < call.args.size(); ++i) {
            EXPECT_EQ(HostCalls::kindOf(call.args[i]), method->args[i]) << toString(call) << " argument " << i;
        }
    }
    EXPECT_TRUE(host_->failedLookups().empty());

    std::string seen;
    std::string wanted;
    // Lists of different length fail from the start. The loop still runs to the longer one, so
    // that the message prints both in full.
    bool same = calls.size() == expected.size();
    for (std::size_t i = 0; i < std::max(calls.size(), expected.size()); ++i) {
        if (i < calls.size()) {
            seen += toString(calls[i]) + "\n";
        }
        if (i < expected.size()) {
            const HostCalls::Method& method = HostCalls::get(expected[i].id);
            // Built from the table's entry so that both texts have the same form and can be read
            // side by side.
            const RecordingHost::Call call{HostCalls::kHostClass, method.name, method.signature, expected[i].args};
            wanted += toString(call) + "\n";
            if (i < calls.size()) {
                // Once false, it stays false. The argument counts are compared before the loop
                // below indexes both lists, and that loop stops at the first difference.
                same = same && calls[i].method == call.method && calls[i].args.size() == call.args.size();
                for (std::size_t a = 0; same && a < call.args.size(); ++a) {
                    same = sameValue(calls[i].args[a], call.args[a]);
                }
            }
        }
    }
    EXPECT_TRUE(same) << "seen:\n" << seen << "wanted:\n" << wanted;
}

} // namespace
