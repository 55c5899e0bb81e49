// The ad trap over the tap-to-continue screen: every third confirmed answer of one scene,
// counted across the stages it plays, 0.3 s after the screen opens and only while it is open.
#include <cmath>
#include <string>
#include <variant>

#include "OutcomeTestSupport.h"
#include "Scene/Play.h"
#include "engine/Node.h"

namespace {

using outcometest::OutcomeFixture;

class PlayTrapTest : public OutcomeFixture {
protected:
    // Banner requests at the trap's 380 since the last clear.
    std::size_t trapBanners() const
    {
        std::size_t found = 0;
        for (const RecordingHost::Call& call : callsTo("showRectangle")) {
            const float* y = std::get_if<float>(&call.args.at(0));
            if (y && std::abs(*y - outcometest::bannerAt(380)) < 0.01f) {
                ++found;
            }
        }
        return found;
    }

    // From a right answer's verdict through the epilogue and the next-question prompt: the
    // same scene sets up the next stage.
    void playOnToTheNextStage()
    {
        const int stage = play()->getStageInfo().id;
        harness_.stepSeconds(6);
        ASSERT_TRUE(harness_.tapNode(
            "main_layer/scroll_view/inner_container/talk_layer/answer_footer/footer_bg/next_button"));
        ASSERT_TRUE(harness_.tapNode("main_layer/pre_next/panel/ok_button"));
        harness_.stepFrames(1);
        ASSERT_EQ(play()->getStageInfo().id, stage + 1);
        startReasoning();
    }
};

TEST_F(PlayTrapTest, EveryThirdConfirmationAcrossStagesUnlessItsScreenIsTappedAwayFirst)
{
    struct Confirmation {
        bool right;
        // Taps the screen away 10 frames after it opens, before the trap's 0.3 s.
        bool early;
        bool trap;
    };
    const Confirmation confirmations[] = {
        {false, false, false}, {false, false, false}, {false, false, true},  // 3rd
        {true, false, false},                                                // on to stage 2
        {false, false, false}, {false, false, true},                         // 6th
        {false, false, false}, {false, false, false}, {false, false, true},  // 9th
        {false, false, false}, {false, false, false}, {false, true, false},  // tapped away
        {false, false, true},                                                // the next brings it
        {false, false, false},
    };
    ASSERT_NO_FATAL_FAILURE(reasonAndPick(1, 2));
    Play* scene = play();
    int count = 0;
    for (const Confirmation& c : confirmations) {
        SCOPED_TRACE("confirmation " + std::to_string(++count) + " on stage " +
                     std::to_string(play()->getStageInfo().id));
        ASSERT_NO_FATAL_FAILURE(pickLine(c.right ? play()->getStageInfo().answer : 2));
        host_->clear();
        ASSERT_NO_FATAL_FAILURE(confirm());
        if (c.early) {
            harness_.stepFrames(10);
            ASSERT_NO_FATAL_FAILURE(tapToContinue());
            harness_.stepFrames(30);
            EXPECT_EQ(trapBanners(), 0u);
        } else {
            harness_.stepFrames(17);
            EXPECT_EQ(harness_.find("main_layer/pre_result/trap_ad"), nullptr) << "not before 0.3 s";
            harness_.stepFrames(1);
            engine::Node* trap = harness_.find("main_layer/pre_result/trap_ad");
            EXPECT_EQ(trap != nullptr, c.trap);
            EXPECT_EQ(trapBanners(), c.trap ? 1u : 0u);
            if (trap) {
                EXPECT_EQ(trap->getPosition(), (engine::Vec2{320, 568})) << "the screen's centre";
                // The trap takes every touch but its close button's.
                harness_.tap(engine::Vec2{320, 568});
                ASSERT_NE(harness_.find("main_layer/pre_result"), nullptr);
                ASSERT_TRUE(harness_.tapNode("main_layer/pre_result/trap_ad/close_button"));
                EXPECT_EQ(harness_.find("main_layer/pre_result/trap_ad"), nullptr);
            }
            ASSERT_NO_FATAL_FAILURE(tapToContinue());
        }
        harness_.stepFrames(1);
        ASSERT_NO_FATAL_FAILURE(closeVerdict());
        harness_.stepFrames(1);
        if (c.right) {
            ASSERT_NO_FATAL_FAILURE(playOnToTheNextStage());
        } else {
            ASSERT_TRUE(harness_.tapNode("main_layer/incorrect/result_bg/retry_button"));
        }
        ASSERT_EQ(play(), scene) << "one scene throughout";
    }
}

} // namespace
