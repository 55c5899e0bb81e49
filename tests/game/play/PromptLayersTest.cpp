/*
 * Checks the dialogs and the footer that lead a player between the parts of a stage, each built
 * alone in a bare scene instead of through a played stage. Layout is checked as gaps between the
 * world edges of neighbouring nodes, and behaviour by tapping or dragging and then reading which
 * callbacks ran. Host calls recorded by the fixture's host show what was asked of the platform,
 * such as banners and sharing. The dialog tests run their body twice with different texts, so each
 * pass has to start with an empty log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Layer/AnswerFooter.h"
#include "Layer/PreNextLayer.h"
#include "Layer/StartReasoningLayer.h"
#include "Layer/Talk.h"
#include "Manager/NativeManager.h"
#include "PlayTestSupport.h"
#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/Scene.h"

namespace {

using playtest::PlayFixture;

// Gives the dialog tests a shared log, `ran_`, written both by the button underneath and by the
// dialog's own action. One comparison therefore shows what ran, in which order, and whether a
// touch leaked through.
class PromptLayersTest : public PlayFixture {
protected:
    // A scene with a full-screen button below the dialog, to see what reaches it.
    engine::Scene* sceneWithButtonBelow()
    {
        engine::Scene* scene = engine::Scene::create();
        engine::Button* below = engine::Button::create("image/play/bg_blue.png");
        below->setPosition(engine::Vec2{320, 568});
        // Logs on ENDED only, so a touch that leaks through adds a single "below" once it is
        // released over the button.
        below->addTouchEventListener([this](engine::Ref*, engine::Button::TouchEventType type) {
            if (type == engine::Button::TouchEventType::ENDED) {
                ran_.push_back("below");
            }
        });
        scene->addChild(below);
        return scene;
    }
    void show(engine::Scene* scene, engine::Node* dialog)
    {
        // Tests find the parts by paths that begin with "dialog", and expect that lookup to give
        // null once the dialog has removed itself.
        dialog->setName("dialog");
        dialog->setPosition(320, 568);
        // Added after the button, so the dialog lies above it and gets the chance to take touches
        // first.
        scene->addChild(dialog);
        harness_.runScene(scene);
    }
    std::vector<std::string> ran_;
};

TEST_F(PromptLayersTest, TheQuestionPromptStacksHeadingBubbleAndButtonTwentyApart)
{
    // A short and an overlong question must give the same layout: the bubble stays 140 high in
    // both passes, so the button's top stays 20 + 140 + 20 = 180 below the heading's bottom.
    for (const std::string& question :
         {std::string("短い質問？"),
          std::string("とても長い質問文がここに入ります。三行を超えても吹き出しは大きくならず、ボタンの位置も変わりません。"
                      "さらに続く文章、さらに続く文章、さらに続く文章。")}) {
        engine::Scene* scene = sceneWithButtonBelow();
        show(scene, StartReasoningLayer::create(question, [this] { ran_.push_back("start"); }, 3));
        engine::Node* background = harness_.find("dialog/popup_bg");
        engine::Node* heading = harness_.find("dialog/popup_bg/heading");
        engine::Node* bubble = harness_.find("dialog/popup_bg/question_talk");
        engine::Node* button = harness_.find("dialog/popup_bg/start_button");
        ASSERT_TRUE(background && heading && bubble && button);
        EXPECT_EQ(worldCentre(background), (engine::Vec2{320, 568}));
        EXPECT_FLOAT_EQ(worldTop(heading), worldTop(background) - 20);
        EXPECT_FLOAT_EQ(worldTop(bubble), worldBottom(heading) - 20);
        EXPECT_FLOAT_EQ(bubble->getContentSize().height, 140);
        EXPECT_FLOAT_EQ(worldTop(button), worldBottom(bubble) - 20);
        EXPECT_FLOAT_EQ(worldCentre(button).x, 320);

        // Modal: the dark part and the panel outside the button reach nothing below.
        harness_.tap(engine::Vec2{320, 1100});
        harness_.tap(engine::Vec2{320, 100});
        // Empty rules out both a leak, which would log "below", and a stray run of the action,
        // which would log "start".
        EXPECT_TRUE(ran_.empty());
        const engine::Vec2 centre = worldCentre(button);
        // The press begins on the button and is released 200 higher, which must neither start the
        // reasoning nor reach the button underneath.
        harness_.drag(centre, centre + engine::Vec2{0, 200}, 0.2);
        EXPECT_TRUE(ran_.empty()) << "dragged off the button";
        harness_.tap(centre);
        EXPECT_EQ(ran_, (std::vector<std::string>{"start"}));
        EXPECT_EQ(harness_.find("dialog"), nullptr) << "removes itself";
        // `ran_` belongs to the fixture and outlives the pass, so a leftover entry would fail the
        // next pass's empty check.
        ran_.clear();
    }
}

TEST_F(PromptLayersTest, TheNextPromptShowsTheBannerAndHidesItAfterItsAction)
{
    // The second pass has no title: the label must still exist and keep its place under the
    // bubble.
    for (const std::string& title : {std::string("残業の夜"), std::string()}) {
        // Drops calls recorded so far, among them the previous pass's banner, so that the count of
        // one below covers this prompt alone.
        host_->clear();
        engine::Scene* scene = sceneWithButtonBelow();
        show(scene, PreNextLayer::create(title, [this] {
            ran_.push_back("next");
            // A banner the action asks for is hidden again right after.
            NativeManager::showRectangle(1, true);
        }));
        engine::Node* panel = harness_.find("dialog/panel");
        auto* bubble = dynamic_cast<Talk*>(harness_.find("dialog/panel/next_talk"));
        auto* label = dynamic_cast<engine::Label*>(harness_.find("dialog/panel/title_label"));
        engine::Node* ok = harness_.find("dialog/panel/ok_button");
        // Also catches a node of the wrong type, since the casts above turn it into null.
        ASSERT_TRUE(panel && bubble && label && ok);
        EXPECT_EQ(panel->getContentSize(), (engine::Size{640, 800}));
        EXPECT_EQ(worldCentre(panel), (engine::Vec2{320, 568}));
        EXPECT_EQ(bubble->charaId, 1);
        EXPECT_EQ(bubble->text, "次の問題いくよな？");
        EXPECT_EQ(bubble->talkId, Talk::kNoTalkId);
        // The panel is 800 high and centred at 568, so it spans 168 to 968: the bubble's top is
        // expected at 948 and the OK button's bottom at 178.
        EXPECT_FLOAT_EQ(worldTop(bubble), worldTop(panel) - 20);
        EXPECT_EQ(label->getString(), title);
        EXPECT_FLOAT_EQ(label->getSystemFontSize(), 32);
        EXPECT_FLOAT_EQ(worldTop(label), worldBottom(bubble) - 20);
        EXPECT_FLOAT_EQ(worldBottom(ok), worldBottom(panel) + 10);

        // Read before OK is tapped, because the action asks for a second banner of its own.
        const auto banners = callsTo("showRectangle");
        ASSERT_EQ(banners.size(), 1u);
        EXPECT_FLOAT_EQ(std::get<float>(banners[0].args.at(0)), NativeManager::bannerPosition(320));
        EXPECT_EQ(std::get<bool>(banners[0].args.at(1)), true);

        harness_.tap(engine::Vec2{320, 1100});
        EXPECT_TRUE(ran_.empty()) << "modal";
        harness_.tap(worldCentre(ok));
        EXPECT_EQ(ran_, (std::vector<std::string>{"next"}));
        // Calling back() on an empty list is undefined, so this has to be fatal.
        ASSERT_FALSE(host_->calls().empty());
        // Being last proves the order: if the hide came before the action, the action's
        // showRectangle would end the list.
        EXPECT_EQ(host_->calls().back().method, "hideRectangle");
        EXPECT_EQ(harness_.find("dialog"), nullptr);
        ran_.clear();
    }
}

TEST_F(PromptLayersTest, TheFooterPacksItsButtonsFromTheLeftFifteenApart)
{
    engine::Scene* scene = engine::Scene::create();
    std::vector<std::string> ran;
    AnswerFooter* footer = AnswerFooter::create(
        "title", [&ran] { ran.push_back("next"); }, [&ran] { ran.push_back("stage"); });
    footer->setName("footer");
    footer->setPosition(320, 300);
    scene->addChild(footer);
    harness_.runScene(scene);

    engine::Node* background = harness_.find("footer/footer_bg");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(footer->getContentSize(), background->getContentSize());
    // Carries the right edge of the previous button, starting at the background's left edge, so
    // the names must be listed from left to right. With widths of 100, the first centre would be 0
    // + 15 + 50 = 65, the edge 115 and the next centre 180.
    float right = 0;
    for (const char* name : {"stage_button", "share_button", "next_button"}) {
        engine::Node* button = background->getChildByName(name);
        ASSERT_NE(button, nullptr) << name;
        const float width = button->getContentSize().width;
        EXPECT_FLOAT_EQ(button->getPositionX(), right + 15 + width / 2) << name;
        EXPECT_FLOAT_EQ(button->getPositionY(), background->getContentSize().height / 2) << name;
        right = button->getPositionX() + width / 2;
    }

    // Tapped in the opposite order to their places in the row, so the log shows that each button
    // runs its own callback.
    ASSERT_TRUE(harness_.tapNode("footer/footer_bg/next_button"));
    ASSERT_TRUE(harness_.tapNode("footer/footer_bg/stage_button"));
    const engine::Vec2 share = worldCentre(harness_.find("footer/footer_bg/share_button"));
    // Sharing has no callback here and is watched through the host's calls instead; releasing 300
    // above the button must leave none.
    harness_.drag(share, share + engine::Vec2{0, 300}, 0.2);
    EXPECT_EQ(ran, (std::vector<std::string>{"next", "stage"}));
    EXPECT_TRUE(callsTo("shareTwitter").empty()) << "dragged off";
}

} // namespace
