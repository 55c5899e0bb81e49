// Headless pictures of the overlays on their real screens, for a person to look at, not checks:
// `cmake --build build --target sheets` runs them; the PNGs land in <build>/overlay_shots/.
#include <gtest/gtest.h>

#include "Layer/DescriptionDialogLayer.h"
#include "Layer/HelpLayer.h"
#include "Layer/ImageLayer.h"
#include "Layer/ProfileDetailLayer.h"
#include "Layer/ProfileLayer.h"
#include "OverlayTestSupport.h"
#include "Scene/Play.h"

namespace {

using overlaytest::OverlayFixture;

class OverlayShots : public OverlayFixture {
protected:
    // Adds `overlay` to the gameplay scene as its opener would: centred, and the header raised
    // above it unless `coverHeader`.
    void open(engine::Node* overlay, bool coverHeader = false)
    {
        engine::Node* play = harness_->find("main_layer");
        overlay->setPosition(play->getContentSize().width / 2, play->getContentSize().height / 2);
        play->addChild(overlay, 0, "overlay");
        if (!coverHeader) {
            harness_->find("main_layer/header")->setLocalZOrder(overlay->getLocalZOrder() + 1);
        }
        harness_->stepFrames(2);
    }
    void shot(const std::string& name) { EXPECT_TRUE(harness_->screenshot(shotPath(name))) << name; }
};

TEST_F(OverlayShots, WritesTheOverlaysOnTheirScreens)
{
    openStage(1);
    open(DescriptionDialogLayer::create(), true);
    shot("howto.png");
    ASSERT_TRUE(harness_->tapNode("main_layer/overlay/base/check_box"));
    shot("howto_ticked.png");

    openStage(3);
    open(HelpLayer::create([] {}, [] {}));
    shot("help.png");

    openStage(12);
    for (int i = 0; i < 12; ++i) {
        harness_->tap(engine::Vec2{620, 600});
        harness_->stepFrames(10);
    }
    shot("stage12_chat.png");
    open(ImageLayer::create("ill_012.png"));
    shot("viewer_ill_012.png");

    openStage(5);
    open(ProfileLayer::create());
    shot("cast_list.png");
    ASSERT_TRUE(harness_->tapNode("main_layer/overlay/profile_button_2"));
    harness_->stepFrames(2);
    shot("profile_2_from_list.png");

    for (int id : {0, 1, 3, 4, 5, 6}) {
        openStage(5);
        open(ProfileDetailLayer::create(id, id == 6 ? "" : "unused"), true);
        harness_->stepFrames(30);
        shot("profile_" + std::to_string(id) + ".png");
    }
}

TEST_F(OverlayShots, WritesTheViewerAtADoubleSizeFrame)
{
    engine::testing::HarnessOptions doubled;
    doubled.frameWidth = 1280;
    doubled.frameHeight = 2272;
    restart(doubled);
    openStage(12);
    open(ImageLayer::create("ill_012.png"));
    shot("viewer_ill_012_2x.png");
}

} // namespace
