// The screen after a wrong answer: its layout, its four ways on and its interstitial count.
#include <string>
#include <vector>

#include "DialogFixture.h"
#include "Layer/GiveupLayer.h"
#include "Layer/IncorrectLayer.h"
#include "engine/Node.h"

namespace {

using dialogtest::DialogFixture;
using Timeline = std::vector<std::string>;

class IncorrectLayerTest : public DialogFixture {
protected:
    IncorrectLayer* makeDialog()
    {
        return IncorrectLayer::create(noting("onRetry"), noting("onAnswer"), noting("onList"), noting("onHint"),
                                      "残業の夜");
    }
    static GiveupLayer* giveupIn(const engine::Node* dialog)
    {
        for (engine::Node* child : dialog->getChildren()) {
            if (auto* giveup = dynamic_cast<GiveupLayer*>(child)) {
                return giveup;
            }
        }
        return nullptr;
    }
};

TEST_F(IncorrectLayerTest, PictureAndButtonsSitWhereTheyOverlapAndStack)
{
    openOverButton(makeDialog());
    EXPECT_EQ(takeTimeline(), (Timeline{"show 20", "♪incorrect"})) << "the banner, then the sound";

    engine::Node* background = harness_.find("dialog/result_bg");
    ASSERT_NE(background, nullptr);
    EXPECT_TRUE(shows(background, "image/result/bg.png"));
    EXPECT_EQ(worldCentre(background), (engine::Vec2{320, 568}));
    std::vector<std::string> order;
    for (const engine::Node* child : background->getChildren()) {
        order.push_back(child->getName());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"picture", "retry_button", "hint_button", "see_button", "list_button"}));

    engine::Node* picture = background->getChildByName("picture");
    engine::Node* again = background->getChildByName("retry_button");
    engine::Node* hint = background->getChildByName("hint_button");
    engine::Node* see = background->getChildByName("see_button");
    engine::Node* list = background->getChildByName("list_button");
    EXPECT_TRUE(shows(picture, "image/result/watase.png"));
    const float middle = worldCentre(background).x;
    EXPECT_FLOAT_EQ(worldTop(picture), worldTop(background) - 105);
    EXPECT_FLOAT_EQ(worldCentre(picture).x, middle);
    // One row across the centre line, 20 apart, its top 40 above the picture's bottom.
    EXPECT_FLOAT_EQ(worldLeft(again), middle + 10);
    EXPECT_FLOAT_EQ(worldRight(hint), middle - 10);
    EXPECT_FLOAT_EQ(worldTop(again), worldBottom(picture) + 40);
    EXPECT_FLOAT_EQ(worldCentre(hint).y, worldCentre(again).y);
    // Then a centred column, 15 apart.
    EXPECT_FLOAT_EQ(worldTop(see), worldBottom(again) - 15);
    EXPECT_FLOAT_EQ(worldTop(list), worldBottom(see) - 15);
    EXPECT_FLOAT_EQ(worldCentre(see).x, middle);
    EXPECT_FLOAT_EQ(worldCentre(list).x, middle);
}

TEST_F(IncorrectLayerTest, EachButtonRunsItsWayOnWithItsSoundAndBanner)
{
    struct Case {
        const char* button;
        Timeline timeline;
        bool stays;
    };
    const std::vector<Case> cases = {
        {"retry_button", {"♪select", "onRetry", "hide"}, false},
        // The scene plays the sound when it opens the hint dialog; the banner stays as it is.
        {"hint_button", {"onHint"}, true},
        {"list_button", {"♪select", "onList"}, true},
        {"see_button", {"♪select", "screen 正解を見る画面", "show 130"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        openOverButton(makeDialog());
        takeTimeline();
        const std::string path = std::string("dialog/result_bg/") + c.button;
        engine::Node* button = harness_.find(path);
        ASSERT_NE(button, nullptr);

        // A tap off the buttons, on the picture, and a press dragged off the button: nothing.
        harness_.tap(engine::Vec2{320, 1120});
        harness_.tap(worldCentre(harness_.find("dialog/result_bg/picture")));
        harness_.drag(worldCentre(button), engine::Vec2{320, 1120}, 0.2);
        EXPECT_EQ(takeTimeline(), Timeline{});

        ASSERT_TRUE(harness_.tapNode(path));
        EXPECT_EQ(takeTimeline(), c.timeline);
        engine::Node* dialog = harness_.find("dialog");
        EXPECT_EQ(dialog != nullptr, c.stays);
        if (c.stays) {
            EXPECT_EQ(giveupIn(dialog) != nullptr, std::string(c.button) == "see_button");
        }
    }
}

TEST_F(IncorrectLayerTest, SeeingTheAnswerOpensTheShareScreenAtopThisDialog)
{
    openOverButton(makeDialog());
    ASSERT_TRUE(harness_.tapNode("dialog/result_bg/see_button"));
    GiveupLayer* giveup = giveupIn(harness_.find("dialog"));
    ASSERT_NE(giveup, nullptr);
    EXPECT_EQ(worldCentre(giveup), (engine::Vec2{320, 568}));
    takeTimeline();
    // Its guard covers this dialog's buttons (where its own buttons do not lie over them).
    harness_.tap(engine::Vec2{worldRight(harness_.find("dialog/result_bg/retry_button")) - 10,
                              worldBottom(harness_.find("dialog/result_bg/retry_button")) + 10});
    ASSERT_TRUE(harness_.tapNode("dialog/result_bg/list_button"));
    EXPECT_EQ(takeTimeline(), Timeline{});
}

TEST_F(IncorrectLayerTest, EveryThirdDialogInTheProcessAsksForAnInterstitial)
{
    // Each a new dialog, closed in its own way or left behind with its scene: the count is
    // the process's, not a dialog's.
    std::vector<int> withInterstitial;
    for (int opening = 1; opening <= 7; ++opening) {
        openOverButton(makeDialog());
        const Timeline opened = takeTimeline();
        if (opened.front() == "interstitial") {
            withInterstitial.push_back(opening);
            EXPECT_EQ(opened, (Timeline{"interstitial", "show 20", "♪incorrect"})) << opening;
        } else {
            EXPECT_EQ(opened, (Timeline{"show 20", "♪incorrect"})) << opening;
        }
        if (opening % 2 == 0) {
            ASSERT_TRUE(harness_.tapNode("dialog/result_bg/retry_button"));
            takeTimeline();
        }
    }
    EXPECT_EQ(withInterstitial, (std::vector<int>{3, 6}));
}

} // namespace
