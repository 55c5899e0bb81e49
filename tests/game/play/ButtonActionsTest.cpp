/*
 * Checks when a button wired through ButtonActions::onRelease runs its action and which sound
 * effect is heard. Each case puts a new button on screen, plays a touch sequence through the
 * harness and counts the entries in `effectsAtAction_`. The action copies the effect log as it
 * runs, which is how the test can tell that the effect came before the action and not after it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PlayTestSupport.h"
#include "Tools/ButtonActions.h"
#include "engine/AudioPlayer.h"
#include "engine/Button.h"
#include "engine/Scene.h"

namespace {

using playtest::PlayFixture;

class ButtonActionsTest : public PlayFixture {
protected:
    // One button in the middle of an otherwise empty scene; each action it runs records the
    // effects that had played by then.
    engine::Button* showButton(ButtonActions::Sound sound, std::function<bool()> accepts)
    {
        engine::Scene* scene = engine::Scene::create();
        engine::Button* button = engine::Button::create("image/play/btn_ok.png");
        button->setPosition(engine::Vec2{320, 568});
        ButtonActions::onRelease(
            button, [this] { effectsAtAction_.push_back(engine::AudioPlayer::getInstance().effectLog()); }, sound,
            std::move(accepts));
        scene->addChild(button);
        harness_.runScene(scene);
        // Cleared once the scene is running, so that only effects caused by the touches are
        // counted.
        engine::AudioPlayer::getInstance().clearEffectLog();
        effectsAtAction_.clear();
        return button;
    }

    // One entry per run of the action, so the size is the number of runs.
    std::vector<std::vector<std::string>> effectsAtAction_;
};

// An empty `accepts` sets no condition. One that returns false suppresses the effect along with
// the action.
TEST_F(ButtonActionsTest, ActsOnlyOnAReleaseThatBeganOnTheButtonAfterTheSelectEffect)
{
    using Sound = ButtonActions::Sound;
    using Touches = void (*)(engine::testing::Harness&, engine::Vec2 centre, engine::Vec2 outside);
    const std::vector<std::string> select{"se_select.mp3"};
    const std::vector<std::string> none;
    struct Case {
        const char* what;
        Sound sound;
        std::function<bool()> accepts;
        Touches touches;
        int runs;
        std::vector<std::string> effects; // heard by the action, and in all
    };
    const Touches tap = [](engine::testing::Harness& h, engine::Vec2 centre, engine::Vec2) { h.tap(centre); };
    const Case cases[] = {
        {"a tap", Sound::Select, {}, tap, 1, select},
        {"dragged off before the release", Sound::Select, {},
         [](engine::testing::Harness& h, engine::Vec2 centre, engine::Vec2 outside) { h.drag(centre, outside, 0.2); },
         0, none},
        {"begun beside the button, released on it", Sound::Select, {},
         [](engine::testing::Harness& h, engine::Vec2 centre, engine::Vec2 outside) { h.drag(outside, centre, 0.2); },
         0, none},
        {"held, then cancelled", Sound::Select, {},
         [](engine::testing::Harness& h, engine::Vec2 centre, engine::Vec2) {
             // The touch is held for two frames and then cancelled, so no release reaches the
             // button.
             h.press(centre);
             h.stepFrames(2);
             h.cancel();
         },
         0, none},
        {"a tap on a silent button", Sound::Silent, {}, tap, 1, none},
        {"a tap while the button's owner takes releases", Sound::Select, [] { return true; }, tap, 1, select},
        {"a tap while it takes none", Sound::Select, [] { return false; }, tap, 0, none},
    };
    for (const Case& c : cases) {
        engine::Button* button = showButton(c.sound, c.accepts);
        const engine::Vec2 centre = worldCentre(button);
        // The outside point is 300 above the button's centre, and serves as the end of one drag
        // and the start of the other.
        c.touches(harness_, centre, centre + engine::Vec2{0, 300});
        harness_.stepFrames(1);
        // Has to be fatal, because front() below needs an entry.
        ASSERT_EQ(static_cast<int>(effectsAtAction_.size()), c.runs) << c.what;
        if (c.runs > 0) {
            EXPECT_EQ(effectsAtAction_.front(), c.effects) << c.what << ": the effect comes first";
        }
        // The whole log must equal what the action saw: nothing is played after it, and refused
        // touches stay silent.
        EXPECT_EQ(engine::AudioPlayer::getInstance().effectLog(), c.effects) << c.what;
    }
}

} // namespace
