// What follows a confirmed pick on real stages, frame by frame: the cut-in and epilogue of a
// right answer, the wrong-answer dialog with its stamp and retry, and the give-up epilogue
// that a share unlocks.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Layer/HeaderLayer.h"
#include "Layer/Talk.h"
#include "Manager/StageManager.h"
#include "OutcomeTestSupport.h"
#include "Scene/Play.h"
#include "Scene/Title.h"
#include "engine/Button.h"
#include "engine/FileUtils.h"
#include "engine/KeyValueStore.h"
#include "engine/Rect.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"

namespace {

using outcometest::OutcomeFixture;
using Lines = std::vector<std::string>;

// The word's scale curve: four falling arcs, the first reaching 1 at t = 1 / 2.75.
float bounceOut(float t)
{
    if (t < 1 / 2.75f) {
        return 7.5625f * t * t;
    }
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

class PlayOutcomeTest : public OutcomeFixture {
protected:
    // Steps `frames` frames one by one and notes, as "<frame> <what>", the cut-in banner
    // leaving, each row the chat gains, each sound and the footer's arrival. `eachFrame` runs
    // after every frame with its number.
    Lines watch(int frames, const std::function<void(int)>& eachFrame = {})
    {
        Lines seen;
        std::size_t rows = play()->getTalks().size();
        bool banner = harness_.find("main_layer/cutin_banner") != nullptr;
        bool footer = play()->getAnswerFooter() != nullptr;
        for (int frame = 1; frame <= frames; ++frame) {
            harness_.stepFrames(1);
            const std::string at = std::to_string(frame) + " ";
            if (banner && !harness_.find("main_layer/cutin_banner")) {
                seen.push_back(at + "banner gone");
                banner = false;
            }
            for (const std::string& row : rowsFrom(rows)) {
                seen.push_back(at + row);
                // Every row the epilogue adds brings the feed to its bottom.
                EXPECT_FLOAT_EQ(play()->getScrollView()->getInnerContainerPosition().y, 0) << at << row;
            }
            rows = play()->getTalks().size();
            for (const std::string& sound : takeSounds()) {
                seen.push_back(at + sound);
            }
            if (!footer && play()->getAnswerFooter()) {
                seen.push_back(at + "footer");
                footer = true;
            }
            if (eachFrame) {
                eachFrame(frame);
            }
        }
        return seen;
    }

    // The answer line as its yellow copy is named, with no line id: it is no script line.
    std::string answerCopy() const
    {
        const StageManager::TalkData& line = answerLine();
        const std::string body = line.image.empty() ? line.talk : "picture " + line.image;
        return "c" + std::to_string(line.charaId) + " " + body + " yellow";
    }

    // A stored copy of stage 1's script (as an earlier app master left it) in which the
    // answer line is a picture; the content is loaded again from it.
    void giveTheAnswerOfStage1APicture(const std::string& picture)
    {
        std::string script = engine::FileUtils::getInstance().readFile("Stage1.json").value_or("");
        const int answer = StageManager::getInstance()->getStageInfo(1).answer;
        const std::size_t line = script.find("{\"id\": " + std::to_string(answer) + ",");
        const std::size_t image = script.find("\"image\": \"\"", line);
        ASSERT_NE(line, std::string::npos);
        ASSERT_NE(image, std::string::npos);
        script.replace(image, 11, "\"image\": \"" + picture + "\"");
        engine::KeyValueStore::shared().setString("Stage1Json", script);
        StageManager::getInstance()->resetForTests();
        StageManager::getInstance()->initialize();
        ASSERT_EQ(StageManager::getInstance()->getStageInfo(1).talkList.at(static_cast<std::size_t>(answer - 1)).image,
                  picture);
    }
};

TEST_F(PlayOutcomeTest, ARightAnswerPlaysTheCutinThenTheEpilogueOneRowASecond)
{
    struct Case {
        int stage;
        std::string lastRow;
    };
    // In the order a player meets them: the tutorial's next stage is stage 1.
    const Case cases[] = {
        // The tutorial's partner closes it instead of an ad.
        {0, "c1 できるじゃない\n次もこの調子でいけるな"},
        {1, "ad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.stage));
        const int answer = StageManager::getInstance()->getStageInfo(c.stage).answer;
        ASSERT_NO_FATAL_FAILURE(reasonAndPick(c.stage, answer));
        const std::string stored = "StageState" + std::to_string(c.stage);
        const std::string next = "StageState" + std::to_string(c.stage + 1);
        EXPECT_NE(storeFile()[stored], "2");
        ASSERT_NO_FATAL_FAILURE(confirm());
        harness_.stepFrames(2);
        ASSERT_NO_FATAL_FAILURE(tapToContinue());
        EXPECT_TRUE(shows(harness_.find("main_layer/result/verdict"), "image/result/seikai.png"));
        harness_.stepFrames(2);
        takeSounds();
        const std::size_t rowsBefore = play()->getTalks().size();

        ASSERT_NO_FATAL_FAILURE(closeVerdict());
        // The answer part starts with the cut-in, and the progress is already in the file.
        EXPECT_EQ(play()->getPart(), Play::ANSWER_PART);
        EXPECT_EQ(play()->getAnswerButton(), nullptr);
        EXPECT_TRUE(shows(play()->getBackground(), "image/play/bg_blue.png"));
        EXPECT_EQ(storeFile()[stored], "2") << "CLEAR";
        EXPECT_EQ(storeFile()[next], "1") << "OPEN";
        Lines seen;
        for (const std::string& sound : takeSounds()) {
            seen.push_back("0 " + sound);
        }
        const engine::Sprite* banner = dynamic_cast<engine::Sprite*>(harness_.find("main_layer/cutin_banner"));
        ASSERT_NE(banner, nullptr);
        ASSERT_TRUE(shows(banner, "image/cutin/base.png"));
        const float bannerHeight = banner->getContentSize().height;
        EXPECT_EQ(banner->getPosition(), (engine::Vec2{960, 568})) << "right of the screen";

        const Lines more = watch(330, [&](int frame) {
            engine::Node* bannerNow = harness_.find("main_layer/cutin_banner");
            engine::Node* word = harness_.find("main_layer/cutin_banner/cutin_word");
            if (frame < 84) {
                ASSERT_NE(word, nullptr) << frame;
                EXPECT_TRUE(shows(word, "image/cutin/word.png"));
            }
            if (frame == 6) {
                EXPECT_EQ(bannerNow->getPosition(), (engine::Vec2{640, 568})) << "half way, no easing";
            }
            if (frame == 12) {
                EXPECT_EQ(bannerNow->getPosition(), (engine::Vec2{320, 568}));
            }
            if (frame <= 24) {
                EXPECT_FLOAT_EQ(word->getScale(), 3) << frame;
                EXPECT_EQ(word->getOpacity(), 0) << frame;
            } else if (frame <= 42) {
                // The slam: a bounce-out from 3 to 1 and a fade-in, both 0.3 s from 0.4 s on.
                const float t = static_cast<float>(frame - 24) / 18.0f;
                EXPECT_NEAR(word->getScale(), 3 - 2 * bounceOut(t), 1e-3) << frame;
                EXPECT_NEAR(word->getOpacity(), 255 * t, 1.01) << frame;
            } else if (frame == 60) {
                EXPECT_FLOAT_EQ(word->getScale(), 1);
                EXPECT_EQ(word->getOpacity(), 255);
                // Left edge 20 in from the banner's, top edge 55 above the banner's top.
                const engine::Rect box = word->getBoundingBox();
                EXPECT_FLOAT_EQ(box.getMinX(), 20);
                EXPECT_FLOAT_EQ(box.getMaxY(), bannerHeight + 55);
            } else if (frame == 78) {
                // Half way through the banner's fade, which takes the word with it.
                EXPECT_NEAR(bannerNow->getOpacity(), 127.5, 1.01);
                EXPECT_NEAR(word->getDisplayedOpacity(), 127.5, 1.01);
            }
        });
        seen.insert(seen.end(), more.begin(), more.end());
        const StageManager::StageInfo& info = play()->getStageInfo();
        EXPECT_EQ(seen, (Lines{"0 ♪select", "0 ♪cutin1", "24 ♪cutin2", "84 banner gone", "84 stamp yes", "84 ♪correct",
                               "144 c0 お見事、これが正解！", "204 " + answerCopy(), "264 c99 " + info.comment,
                               "324 " + c.lastRow, "324 footer"}));
        EXPECT_EQ(play()->getTalks().size(), rowsBefore + 5);
        EXPECT_EQ(play()->getTalks().back()->kind, c.stage == 0 ? Talk::TEXT : Talk::AD);
        // Only the copy is yellow: the picked line itself was deselected.
        EXPECT_EQ(describe(row(answer)).find("yellow"), std::string::npos);
    }
}

TEST_F(PlayOutcomeTest, AWrongAnswerStampsTheChatWhereThePlayerLeftItAndRetryKeepsThePick)
{
    ASSERT_NO_FATAL_FAILURE(reasonAndPick(1, 2));
    const engine::ScrollView* view = play()->getScrollView();
    const Talk* picked = row(2);
    const float pickedTop = worldTop(picked->getChildByName("talk_bg"));

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("wrong answer " + std::to_string(round));
        const std::size_t rowsBefore = play()->getTalks().size();
        takeSounds();
        ASSERT_NO_FATAL_FAILURE(confirm());
        harness_.stepFrames(2);
        ASSERT_NO_FATAL_FAILURE(tapToContinue());
        EXPECT_TRUE(shows(harness_.find("main_layer/result/verdict"), "image/result/huseikai.png"));
        ASSERT_NO_FATAL_FAILURE(closeVerdict());
        harness_.stepFrames(1);

        ASSERT_NE(harness_.find("main_layer/incorrect"), nullptr);
        EXPECT_EQ(play()->getHeaderLayer()->getLocalZOrder(), 1) << "raised over the dialog";
        EXPECT_EQ(takeSounds(), (Lines{"♪select", "♪select", "♪select", "♪incorrect"}))
            << "answer, tap, close, then the dialog's own; no cut-in";
        // One refusing stamp more, waiting below what the player was looking at.
        EXPECT_EQ(rowsFrom(rowsBefore), Lines{"stamp no"});
        EXPECT_FLOAT_EQ(worldTop(picked->getChildByName("talk_bg")), pickedTop);
        EXPECT_LT(worldTop(play()->getTalks().back()), worldBottom(view));
        EXPECT_EQ(play()->getPart(), Play::REASONING_PART);
        EXPECT_NE(storeFile()["StageState1"], "2");

        ASSERT_TRUE(harness_.tapNode("main_layer/incorrect/result_bg/retry_button"));
        harness_.stepFrames(1);
        EXPECT_EQ(harness_.find("main_layer/incorrect"), nullptr);
        EXPECT_EQ(play()->getPart(), Play::REASONING_PART);
        EXPECT_TRUE(shows(play()->getBackground(), "image/play/bg_red.png"));
        EXPECT_EQ(play()->getSelectedTalk(), picked);
        EXPECT_NE(describe(picked).find("yellow"), std::string::npos) << describe(picked);
        ASSERT_NE(play()->getAnswerButton(), nullptr);
        EXPECT_TRUE(play()->getAnswerButton()->isEnabled());
        EXPECT_FLOAT_EQ(worldTop(picked->getChildByName("talk_bg")), pickedTop);
    }

    // From the dialog, the list leaves the stage for the scene below.
    ASSERT_NO_FATAL_FAILURE(answer());
    ASSERT_TRUE(harness_.tapNode("main_layer/incorrect/result_bg/list_button"));
    harness_.stepSeconds(0.7);
    EXPECT_NE(dynamic_cast<Title*>(harness_.find("main_layer")), nullptr);
    EXPECT_EQ(harness_.sceneStack().size(), 1u);
}

TEST_F(PlayOutcomeTest, OnlyAShareUnlocksTheAnswerAndItsEpilogueIsShorterAndSilent)
{
    struct Case {
        const char* name;
        // The answer line's picture, "" to keep the packaged text line.
        std::string picture;
    };
    // No packaged stage has a picture for an answer (and only text rows can be picked), so
    // the copy of a picture answer is seen here, through a stored copy of the script.
    const Case cases[] = {{"a text answer", ""}, {"a picture answer", "ill_007.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with stage 1 unsolved.
        engine::KeyValueStore::shared().setInt("StageState1", 1);
        if (!c.picture.empty()) {
            ASSERT_NO_FATAL_FAILURE(giveTheAnswerOfStage1APicture(c.picture));
        }
        ASSERT_NO_FATAL_FAILURE(reasonAndPick(1, 2));
        ASSERT_NO_FATAL_FAILURE(answer());
        harness_.stepFrames(1);
        const std::size_t rowsBefore = play()->getTalks().size();
        host_->clear();

        // Seeing the answer asks for a share first; closing that screen gives nothing.
        ASSERT_TRUE(harness_.tapNode("main_layer/incorrect/result_bg/see_button"));
        ASSERT_NE(harness_.find("main_layer/incorrect/giveup_layer"), nullptr);
        ASSERT_TRUE(harness_.tapNode("main_layer/incorrect/giveup_layer/close_button"));
        harness_.stepFrames(1);
        EXPECT_EQ(harness_.find("main_layer/incorrect/giveup_layer"), nullptr);
        EXPECT_NE(harness_.find("main_layer/incorrect"), nullptr);
        EXPECT_EQ(play()->getPart(), Play::REASONING_PART);
        EXPECT_EQ(play()->getTalks().size(), rowsBefore);
        EXPECT_TRUE(callsTo("sendEvent").empty());
        EXPECT_NE(storeFile()["StageState1"], "2");

        ASSERT_TRUE(harness_.tapNode("main_layer/incorrect/result_bg/see_button"));
        takeSounds();
        ASSERT_TRUE(harness_.tapNode("main_layer/incorrect/giveup_layer/share_button"));
        ASSERT_EQ(callsTo("shareTwitter").size(), 1u);
        EXPECT_EQ(harness_.find("main_layer/incorrect"), nullptr) << "both dialogs gone";
        EXPECT_EQ(play()->getPart(), Play::ANSWER_PART);
        EXPECT_EQ(storeFile()["StageState1"], "2");
        EXPECT_EQ(storeFile()["StageState2"], "1");
        Lines seen;
        for (const std::string& row : rowsFrom(rowsBefore)) {
            seen.push_back("0 " + row);
        }
        for (const std::string& sound : takeSounds()) {
            seen.push_back("0 " + sound);
        }
        const Lines more = watch(200);
        seen.insert(seen.end(), more.begin(), more.end());
        EXPECT_EQ(seen, (Lines{"0 c0 残念、これが正解！", "0 ♪select", "60 " + answerCopy(),
                               "120 c0 " + play()->getStageInfo().comment, "120 footer"}))
            << "the share button's sound only; no stamp, no ad";
    }
}

TEST_F(PlayOutcomeTest, LeavingDuringTheCutinOrTheEpilogueEndsIt)
{
    const int right = StageManager::getInstance()->getStageInfo(1).answer;
    // Back and yes 0.2 s into the cut-in, in the banner's pause, once the stamp is down, and
    // between two rows of the epilogue; the scene fades out in 0.5 s.
    for (const double after : {0.2, 0.5, 1.5, 2.9}) {
        SCOPED_TRACE("left " + std::to_string(after) + " s after the verdict");
        ASSERT_NO_FATAL_FAILURE(reasonAndPick(1, right));
        ASSERT_NO_FATAL_FAILURE(answer());
        harness_.stepSeconds(after);
        ASSERT_TRUE(harness_.tapNode("main_layer/header/back_button"));
        ASSERT_TRUE(RecordingHost::answer("confirm_positive"));
        harness_.stepSeconds(0.7);
        ASSERT_NE(dynamic_cast<Title*>(harness_.find("main_layer")), nullptr);
        const std::size_t depth = harness_.sceneStack().size();
        takeSounds();
        const auto stored = storeFile();
        host_->clear();

        harness_.stepSeconds(6);
        EXPECT_EQ(takeSounds(), Lines{}) << "no cut-in or verdict sound after leaving";
        EXPECT_EQ(storeFile(), stored);
        EXPECT_TRUE(host_->calls().empty());
        EXPECT_EQ(harness_.sceneStack().size(), depth);
    }
}

} // namespace
