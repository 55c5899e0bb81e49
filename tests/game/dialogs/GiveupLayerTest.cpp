// The see-the-answer screen over the incorrect-answer dialog: the answer only after a share has
// been handed to the host, and a share that returns too late does nothing.
#include <functional>
#include <string>
#include <vector>

#include "DialogFixture.h"
#include "Layer/IncorrectLayer.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace {

using dialogtest::DialogFixture;
using Timeline = std::vector<std::string>;

const std::string kEvent = "event 答えを見る/答え確認/シェア";

class GiveupLayerTest : public DialogFixture {
protected:
    // The incorrect-answer dialog over a scene, with its see-the-answer screen opened.
    void openGiveup(const std::string& title = "残業の夜")
    {
        openOverButton(IncorrectLayer::create(noting("onRetry"), noting("onAnswer"), noting("onList"),
                                              noting("onHint"), title));
        ASSERT_TRUE(harness_.tapNode("dialog/result_bg/see_button"));
        ASSERT_NE(harness_.find("dialog/giveup_layer"), nullptr);
        takeTimeline();
    }
    static std::string shared(const std::string& title)
    {
        return "share 「" + title + "」のダメ男はだれ？\n#zanmo男|";
    }
};

TEST_F(GiveupLayerTest, PictureAndButtonsStackThirtyApartBelowTheTop)
{
    openOverButton(IncorrectLayer::create({}, {}, {}, {}, "t"));
    takeTimeline();
    ASSERT_TRUE(harness_.tapNode("dialog/result_bg/see_button"));
    // The screen name right after the colour, before the banner.
    EXPECT_EQ(takeTimeline(), (Timeline{"♪select", "screen 正解を見る画面", "show 130"}));
    engine::Node* picture = harness_.find("dialog/giveup_layer/picture");
    engine::Node* share = harness_.find("dialog/giveup_layer/share_button");
    engine::Node* close = harness_.find("dialog/giveup_layer/close_button");
    ASSERT_TRUE(picture && share && close);
    EXPECT_TRUE(shows(picture, "image/giveup/word.png"));
    EXPECT_FLOAT_EQ(worldTop(picture), 1136 - 120);
    EXPECT_FLOAT_EQ(worldTop(share), worldBottom(picture) - 30);
    EXPECT_FLOAT_EQ(worldTop(close), worldBottom(share) - 30);
    for (const engine::Node* node : {picture, share, close}) {
        EXPECT_FLOAT_EQ(worldCentre(node).x, 320) << node->getName();
    }
}

TEST_F(GiveupLayerTest, TheAnswerComesOnlyOnceAShareHasBeenHandedToTheHost)
{
    openGiveup();
    // Off the buttons, and a press dragged off the share button: nothing.
    harness_.tap(engine::Vec2{320, 60});
    const engine::Vec2 share = worldCentre(harness_.find("dialog/giveup_layer/share_button"));
    harness_.drag(share, engine::Vec2{320, 60}, 0.2);
    EXPECT_EQ(takeTimeline(), Timeline{});

    // Closing returns to the incorrect-answer dialog without the answer, banner at 110.
    ASSERT_TRUE(harness_.tapNode("dialog/giveup_layer/close_button"));
    EXPECT_EQ(takeTimeline(), (Timeline{"♪select", "show 110"}));
    EXPECT_EQ(harness_.find("dialog/giveup_layer"), nullptr);
    ASSERT_NE(harness_.find("dialog"), nullptr);
    ASSERT_TRUE(harness_.tapNode("dialog/result_bg/hint_button"));
    EXPECT_EQ(takeTimeline(), Timeline{"onHint"}) << "the dialog beneath works again";

    // Opened again it reports its screen again. A host that cannot share unlocks nothing.
    ASSERT_TRUE(harness_.tapNode("dialog/result_bg/see_button"));
    EXPECT_EQ(takeTimeline(), (Timeline{"♪select", "screen 正解を見る画面", "show 130"}));
    host_->removeMethod("shareTwitter");
    ASSERT_TRUE(harness_.tapNode("dialog/giveup_layer/share_button"));
    EXPECT_EQ(takeTimeline(), Timeline{"♪select"});
    ASSERT_NE(harness_.find("dialog/giveup_layer"), nullptr);

    // Handed to the host: the event before the answer, and both dialogs go in one step.
    host_->addMethod("shareTwitter", "(Ljava/lang/String;Ljava/lang/String;)V");
    ASSERT_TRUE(harness_.tapNode("dialog/giveup_layer/share_button"));
    EXPECT_EQ(takeTimeline(), (Timeline{"♪select", shared("残業の夜"), kEvent, "onAnswer", "hide", "hide"}));
    EXPECT_EQ(harness_.find("dialog"), nullptr);
    harness_.tap(engine::Vec2{320, 568});
    EXPECT_EQ(takeTimeline(), Timeline{"below"});
}

TEST_F(GiveupLayerTest, TheTitleGoesIntoTheShareTextAsItIs)
{
    for (const std::string& title : {std::string("ABC"), std::string("100%の%sと%d"), std::string()}) {
        SCOPED_TRACE(title);
        openGiveup(title);
        ASSERT_TRUE(harness_.tapNode("dialog/giveup_layer/share_button"));
        const Timeline timeline = takeTimeline();
        ASSERT_GE(timeline.size(), 2u);
        EXPECT_EQ(timeline[1], shared(title));
    }
}

TEST_F(GiveupLayerTest, AShareThatReturnsAfterItsDialogOrSceneHasGoneDoesNothing)
{
    struct Case {
        const char* name;
        std::function<void()> whileHostShares;
    };
    const std::vector<Case> cases = {
        {"the dialogs closed", [this] { harness_.find("dialog")->removeFromParent(); }},
        {"the scene gone", [this] { harness_.runScene(engine::Scene::create()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openGiveup();
        duringShare(c.whileHostShares);
        ASSERT_TRUE(harness_.tapNode("dialog/giveup_layer/share_button"));
        duringShare({});
        harness_.stepFrames(2);
        EXPECT_EQ(takeTimeline(), (Timeline{"♪select", shared("残業の夜")}))
            << "no event, no answer, no banner, no sound";
    }
}

} // namespace
