#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Layer/HeaderLayer.h"
#include "PlayTestSupport.h"
#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/Scene.h"

namespace {

using playtest::PlayFixture;

class HeaderLayerTest : public PlayFixture {
protected:
    HeaderLayer* showHeader()
    {
        engine::Scene* scene = engine::Scene::create();
        HeaderLayer* header = HeaderLayer::create();
        header->setName("header");
        header->setPosition(320, 1136 - header->getContentSize().height / 2);
        header->onBack = [this] { ran_.push_back("back"); };
        header->onHelp = [this] { ran_.push_back("help"); };
        header->onHint = [this] { ran_.push_back("hint"); };
        header->onSkip = [this] { ran_.push_back("skip"); };
        scene->addChild(header);
        harness_.runScene(scene);
        return header;
    }
    std::vector<std::string> ran_;
};

TEST_F(HeaderLayerTest, ButtonsHangFromBothEdgesOfTheBar)
{
    HeaderLayer* header = showHeader();
    const float w = header->getContentSize().width;
    const float h = header->getContentSize().height;
    EXPECT_FLOAT_EQ(w, 640);
    EXPECT_GT(h, 0);
    EXPECT_FLOAT_EQ(worldTop(header), 1136);
    EXPECT_EQ(header->getTitleLabel()->getString(), "ヒッチハイカー事件事件事件事件");
    EXPECT_EQ(header->getTitleLabel()->getPosition(), (engine::Vec2{w / 2, h / 2}));

    const engine::Button* back = header->getBackButton();
    auto width = [](const engine::Node* node) { return node->getContentSize().width; };
    EXPECT_EQ(back->getPosition(), (engine::Vec2{width(back) / 2 + 10, h / 2}));
    const float besideBack = back->getPositionX() + width(back) / 2 + 12;
    for (const engine::Button* button : {header->getProfileButton(), header->getHelpButton()}) {
        EXPECT_EQ(button->getPosition(), (engine::Vec2{besideBack + width(button) / 2, h / 2})) << button->getName();
    }
    for (const engine::Button* button : {header->getHintButton(), header->getSkipButton()}) {
        EXPECT_EQ(button->getPosition(), (engine::Vec2{w - width(button) / 2 - 10, h / 2})) << button->getName();
    }
    EXPECT_TRUE(back->isVisible());
    for (const engine::Button* button : {header->getProfileButton(), header->getHelpButton(), header->getHintButton(),
                                         header->getSkipButton()}) {
        EXPECT_FALSE(button->isVisible()) << button->getName();
    }
}

TEST_F(HeaderLayerTest, HintAndSkipShareTheRightEdgeAndProfileAndHelpTheirPlace)
{
    HeaderLayer* header = showHeader();
    struct Step {
        const char* what;
        void (*apply)(HeaderLayer*);
        bool hint;
        bool skip;
    };
    const Step steps[] = {
        {"skip on", [](HeaderLayer* h) { h->setSkipButton(true); }, false, true},
        {"hint on", [](HeaderLayer* h) { h->setHintButton(true); }, true, false},
        {"skip on again", [](HeaderLayer* h) { h->setSkipButton(true); }, false, true},
        {"hint off", [](HeaderLayer* h) { h->setHintButton(false); }, false, true},
        {"skip off", [](HeaderLayer* h) { h->setSkipButton(false); }, false, false},
    };
    for (const Step& step : steps) {
        step.apply(header);
        EXPECT_EQ(header->getHintButton()->isVisible(), step.hint) << step.what;
        EXPECT_EQ(header->getSkipButton()->isVisible(), step.skip) << step.what;
    }
    header->setButton(true, false);
    EXPECT_TRUE(header->getProfileButton()->isVisible());
    EXPECT_FALSE(header->getHelpButton()->isVisible());
    header->setButton(false, true);
    EXPECT_FALSE(header->getProfileButton()->isVisible());
    EXPECT_TRUE(header->getHelpButton()->isVisible());
    header->setBack(false);
    EXPECT_FALSE(header->getBackButton()->isVisible());
}

TEST_F(HeaderLayerTest, ReleasesRunTheirCallbacksOnlyWhileButtonsAreEnabled)
{
    HeaderLayer* header = showHeader();
    header->setButton(false, true);
    header->setSkipButton(true);
    ASSERT_TRUE(harness_.tapNode("header/back_button"));
    ASSERT_TRUE(harness_.tapNode("header/help_button"));
    ASSERT_TRUE(harness_.tapNode("header/skip_button"));
    header->setHintButton(true);
    ASSERT_TRUE(harness_.tapNode("header/hint_button"));
    EXPECT_EQ(ran_, (std::vector<std::string>{"back", "help", "skip", "hint"}));

    // A hidden button takes no touch; one dragged off runs nothing.
    ran_.clear();
    header->setHintButton(false);
    ASSERT_TRUE(harness_.tapNode("header/skip_button"));
    const engine::Vec2 back = worldCentre(header->getBackButton());
    harness_.drag(back, back + engine::Vec2{0, -300}, 0.2);
    EXPECT_TRUE(ran_.empty());

    header->buttonsEnabled = false;
    header->setHintButton(true);
    for (const char* name : {"header/back_button", "header/help_button", "header/hint_button"}) {
        ASSERT_TRUE(harness_.tapNode(name));
    }
    EXPECT_TRUE(ran_.empty());
}

TEST_F(HeaderLayerTest, ALongTitleIsNeitherWrappedNorShortened)
{
    HeaderLayer* header = showHeader();
    const std::string title = "60.とても長いタイトルがヘッダーの幅を超えてもそのまま表示される事件簿";
    header->setTitle(title);
    EXPECT_EQ(header->getTitleLabel()->getString(), title);
    EXPECT_EQ(header->getTitleLabel()->getLineCount(), 1);
}

} // namespace
