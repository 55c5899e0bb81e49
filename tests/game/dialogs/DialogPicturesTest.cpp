// Each dialog drawn once, headless, over a chat background: its colour covers the whole screen
// and a picture of it lands in the build tree (dialogs/*.png) for a look.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Ad/TrapAd.h"
#include "DialogFixture.h"
#include "Layer/IncorrectLayer.h"
#include "Layer/PreResultLayer.h"
#include "Layer/ResultLayer.h"
#include "engine/LayerColor.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace {

using dialogtest::DialogFixture;

class DialogPicturesTest : public DialogFixture {};

TEST_F(DialogPicturesTest, EachDialogCoversTheScreenInItsColour)
{
    // Each opens its dialog over the chat and returns the one to look at.
    struct Case {
        // Names the picture in the dialogs folder and labels the case's failures, so two cases
        // must not share it.
        const char* file;
        // The returned layer need not be the one added to the scene: the give-up and trap cases
        // return a child that lies over it.
        std::function<engine::LayerColor*(engine::Scene&)> open;
        engine::Color4B colour;
    };
    // Half of the 640 × 1136 design size is (320, 568), so a centred full-screen layer runs from
    // (0, 0) to (640, 1136), the edges checked below. The name is what the tapped paths start
    // from.
    auto centred = [](engine::Scene& scene, engine::LayerColor* dialog) {
        dialog->setName("dialog");
        dialog->setPosition(320, 568);
        scene.addChild(dialog);
        return dialog;
    };
    const engine::Color4B white{255, 255, 255, 255};
    const engine::Color4B dim{0, 0, 0, 200};
    const std::vector<Case> cases = {
        {"pre_result.png", [&](engine::Scene& s) { return centred(s, PreResultLayer::create({})); }, white},
        {"result_correct.png", [&](engine::Scene& s) { return centred(s, ResultLayer::create(true, {})); }, dim},
        {"result_incorrect.png", [&](engine::Scene& s) { return centred(s, ResultLayer::create(false, {})); }, dim},
        {"incorrect.png",
         [&](engine::Scene& s) { return centred(s, IncorrectLayer::create({}, {}, {}, {}, "残業の夜")); }, white},
        {"giveup.png",
         [&](engine::Scene& s) -> engine::LayerColor* {
             centred(s, IncorrectLayer::create({}, {}, {}, {}, "残業の夜"));
             harness_.stepFrames(1);
             harness_.tapNode("dialog/result_bg/see_button");
             // A failed lookup or another node type gives null here, which ends the test at the
             // null check after opening.
             return dynamic_cast<engine::LayerColor*>(harness_.find("dialog/giveup_layer"));
         },
         white},
        {"trap.png",
         [&](engine::Scene& s) -> engine::LayerColor* {
             engine::LayerColor* screen = centred(s, PreResultLayer::create({}));
             TrapAd* trap = TrapAd::create();
             // Child positions count from the parent's lower left corner; the screen starts at (0,
             // 0), so its centre has the same numbers as the scene's.
             trap->setPosition(320, 568);
             screen->addChild(trap);
             return trap;
         },
         dim},
    };
    const std::string folder = std::string(TM_BINARY_DIR) + "/dialogs/";
    std::filesystem::create_directories(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        engine::Scene* scene = engine::Scene::create();
        engine::Sprite* chat = engine::Sprite::create("image/play/bg_red.png");
        ASSERT_NE(chat, nullptr);
        chat->setPosition(320, 568);
        scene->addChild(chat);
        // The scene must be running before its dialog opens, since the give-up case steps frames
        // and taps while opening.
        harness_.runScene(scene);

        const engine::LayerColor* dialog = c.open(*scene);
        ASSERT_NE(dialog, nullptr);
        harness_.stepFrames(1);
        // The colour carries no alpha, so the opacity is joined to it: black at 200 of 255 for the
        // dimming layers, opaque white for the others.
        EXPECT_EQ(engine::Color4B(dialog->getColor(), dialog->getOpacity()), c.colour);
        EXPECT_FLOAT_EQ(worldLeft(dialog), 0);
        EXPECT_FLOAT_EQ(worldBottom(dialog), 0);
        EXPECT_FLOAT_EQ(worldRight(dialog), 640);
        EXPECT_FLOAT_EQ(worldTop(dialog), 1136);
        EXPECT_TRUE(harness_.screenshot(folder + c.file));
    }
}

} // namespace
