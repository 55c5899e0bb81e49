// The ad trap over the tap-to-continue screen, as the gameplay scene puts it there.
#include <string>
#include <vector>

#include "Ad/TrapAd.h"
#include "DialogFixture.h"
#include "Layer/PreResultLayer.h"
#include "engine/Node.h"

namespace {

using dialogtest::DialogFixture;
using Timeline = std::vector<std::string>;

class TrapAdTest : public DialogFixture {
protected:
    // The tap-to-continue screen with a trap added at its centre.
    engine::Node* openTrap()
    {
        // The callback is there to catch touches that slip past the trap: the screen beneath would
        // note "onTap".
        openOverButton(PreResultLayer::create(noting("onTap")));
        engine::Node* screen = harness_.find("dialog");
        TrapAd* trap = TrapAd::create();
        trap->setName("trap");
        // Half the parent's size, in the parent's own coordinates, so the trap is centred whatever
        // size the screen has.
        trap->setPosition(screen->getContentSize().width / 2, screen->getContentSize().height / 2);
        screen->addChild(trap);
        harness_.stepFrames(1);
        return trap;
    }
};

TEST_F(TrapAdTest, CoversTheScreenAndAsksForTheBannerAt380)
{
    const engine::Node* trap = openTrap();
    // The screen beneath asks for no banner when it opens, so this one entry is the trap's.
    EXPECT_EQ(takeTimeline(), Timeline{"show 380"});
    const auto banners = host_->callsTo("showRectangle");
    ASSERT_EQ(banners.size(), 1u);
    // The timeline gives the distance in design units; this checks the frame pixels the host was
    // really given, so an unscaled 380 would fail.
    EXPECT_NEAR(std::get<float>(banners[0].args.at(0)), 642.25, 0.01) << "1920 / 1136 × 380";

    EXPECT_EQ(trap->getContentSize(), (engine::Size{640, 1136}));
    EXPECT_EQ(worldCentre(trap), (engine::Vec2{320, 568}));
    const engine::Node* close = harness_.find("dialog/trap/close_button");
    ASSERT_NE(close, nullptr);
    EXPECT_FLOAT_EQ(worldBottom(close), 140);
    EXPECT_FLOAT_EQ(worldCentre(close).x, 320);
}

TEST_F(TrapAdTest, OnlyItsCloseButtonTakesATouchAndItMakesNoSound)
{
    openTrap();
    takeTimeline();
    // The screen beneath would lead on from any of these.
    harness_.tap(engine::Vec2{320, 568});
    harness_.tap(engine::Vec2{20, 1100});
    const engine::Vec2 close = worldCentre(harness_.find("dialog/trap/close_button"));
    // The drag starts on the button and ends 300 above it, so neither the button nor the screen
    // beneath may take it as a tap.
    harness_.drag(close, close + engine::Vec2{0, 300}, 0.2);
    EXPECT_EQ(takeTimeline(), Timeline{});
    ASSERT_NE(harness_.find("dialog/trap"), nullptr) << "slid off: the trap stays";

    ASSERT_TRUE(harness_.tapNode("dialog/trap/close_button"));
    EXPECT_EQ(takeTimeline(), Timeline{"hide"});
    EXPECT_EQ(harness_.find("dialog/trap"), nullptr);
    ASSERT_NE(harness_.find("dialog"), nullptr) << "the screen beneath stays";
    harness_.tap(engine::Vec2{320, 568});
    // One tap is enough: the trap's guard went with it, and the earlier touches did not use the
    // screen up.
    EXPECT_EQ(takeTimeline(), (Timeline{"♪select", "onTap"}));
}

} // namespace
