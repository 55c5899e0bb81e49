// The scene's hint opener: one hint dialog at a time, whichever button asks, and on its close
// the banner its opener needs (the wrong-answer dialog's back at 110, none over the chat).
#include <algorithm>
#include <string>
#include <vector>

#include "Layer/HeaderLayer.h"
#include "OutcomeTestSupport.h"
#include "Scene/Play.h"
#include "engine/Button.h"
#include "engine/KeyValueStore.h"

namespace {

using outcometest::OutcomeFixture;
using Lines = std::vector<std::string>;

class PlayHintTest : public OutcomeFixture {
protected:
    std::size_t hintDialogs() const
    {
        const auto& children = play()->getChildren();
        return static_cast<std::size_t>(
            std::count_if(children.begin(), children.end(), [](const engine::Node* child) { return child->getName() == "hint"; }));
    }
};

TEST_F(PlayHintTest, OneDialogAtATimeAndItsCloseLeavesTheBannerItsOpenerNeeds)
{
    struct Case {
        const char* name;
        const char* opener;
        Lines bannerOnClose;
        bool incorrectStays;
    };
    const Case cases[] = {
        {"from the header", "main_layer/header/hint_button", {"hide"}, false},
        {"from the wrong-answer dialog", "main_layer/incorrect/result_bg/hint_button", {"show 110"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The header offers the hint once the stage's hint has been revealed.
        engine::KeyValueStore::shared().setBool("OpenHint1", true);
        ASSERT_NO_FATAL_FAILURE(reasonAndPick(1, 2));
        harness_.stepFrames(1);
        ASSERT_TRUE(play()->getHeaderLayer()->getHintButton()->isVisible());
        if (c.incorrectStays) {
            ASSERT_NO_FATAL_FAILURE(answer());
            harness_.stepFrames(1);
        }
        host_->clear();
        takeSounds();

        ASSERT_TRUE(harness_.tapNode(c.opener));
        ASSERT_EQ(hintDialogs(), 1u);
        EXPECT_EQ(play()->getHeaderLayer()->getLocalZOrder(), harness_.find("main_layer/hint")->getLocalZOrder() + 1);
        // The header stays usable above it, and its hint button opens no second one.
        ASSERT_TRUE(harness_.tapNode("main_layer/header/hint_button"));
        EXPECT_EQ(hintDialogs(), 1u);
        EXPECT_EQ(callsTo("sendScreen").size(), 1u);
        const Lines sounds = takeSounds();
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "♪select"), c.incorrectStays ? 2 : 3)
            << "the scene's sound once, beside the header's own";

        host_->clear();
        ASSERT_TRUE(harness_.tapNode("main_layer/hint/close_button"));
        harness_.stepFrames(1);
        EXPECT_EQ(hintDialogs(), 0u);
        EXPECT_EQ(bannerCalls(), c.bannerOnClose);
        EXPECT_EQ(harness_.find("main_layer/incorrect") != nullptr, c.incorrectStays);

        // Closed through the scene, it can be opened again.
        ASSERT_TRUE(harness_.tapNode("main_layer/header/hint_button"));
        EXPECT_EQ(hintDialogs(), 1u);
    }
}

} // namespace
