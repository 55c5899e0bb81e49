// The wheel and the scrolling keys move the chat by a fixed step, never past its ends, and only
// while nothing lies over it; the picture viewer keeps the wheel for its zoom.
#include <algorithm>

#include "DesktopFixture.h"
#include "Layer/ImageLayer.h"
#include "Scene/Play.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"

namespace {

using desktoptest::DesktopFixture;
using engine::Key;

class ScrollKeysTest : public DesktopFixture {
protected:
    // The chat's inner container: 0 shows its end, lowest() its top.
    float y() const { return play()->getScrollView()->getInnerContainerPosition().y; }
    float lowest() const
    {
        const engine::ScrollView* view = play()->getScrollView();
        return view->getContentSize().height - view->getInnerContainerSize().height;
    }
    float page() const { return play()->getScrollView()->getContentSize().height - DesktopControls::kScrollStep; }

    // Stage 1 read to its end: taller than the view, shown at its end.
    void readStage()
    {
        openStage(1);
        readAll();
        ASSERT_LT(lowest(), -page() - 3 * DesktopControls::kScrollStep);
        ASSERT_EQ(y(), 0.0f);
    }
};

TEST_F(ScrollKeysTest, EachNotchAndKeyMovesAFixedStepAndStopsAtTheEnds)
{
    readStage();
    const float step = DesktopControls::kScrollStep;
    enum { Wheel, Press };
    struct Step {
        const char* what;
        int kind;
        float notches; // Wheel
        Key key;       // Press
        float expected; // y afterwards, from the chat's end (0)
    };
    const Step steps[] = {
        {"a notch up", Wheel, 1, Key::Up, -step},
        {"two notches up", Wheel, 2, Key::Up, -3 * step},
        {"half a notch (a touchpad) down", Wheel, -0.5f, Key::Up, -2.5f * step},
        {"Down", Press, 0, Key::Down, -1.5f * step},
        {"Up", Press, 0, Key::Up, -2.5f * step},
        {"PageDown past the end", Press, 0, Key::PageDown, 0},
        {"PageUp", Press, 0, Key::PageUp, -page()},
        {"Home", Press, 0, Key::Home, lowest()},
        {"Up at the top", Press, 0, Key::Up, lowest()},
        {"notches up at the top", Wheel, 3, Key::Up, lowest()},
        {"PageDown from the top", Press, 0, Key::PageDown, lowest() + page()},
        {"End", Press, 0, Key::End, 0},
        {"Down at the end", Press, 0, Key::Down, 0},
        {"a notch down at the end", Wheel, -1, Key::Up, 0},
    };
    for (const Step& s : steps) {
        if (s.kind == Wheel) {
            wheel(s.notches);
        } else {
            key(s.key);
        }
        EXPECT_FLOAT_EQ(y(), s.expected) << s.what;
        // Nothing springs back or flies on afterwards.
        harness_.stepSeconds(0.5);
        EXPECT_FLOAT_EQ(y(), s.expected) << s.what << ", half a second later";
    }
}

TEST_F(ScrollKeysTest, AHeldKeyRepeatsTheScrolling)
{
    readStage();
    key(Key::Up, true);
    key(Key::Up, true);
    EXPECT_FLOAT_EQ(y(), -2 * DesktopControls::kScrollStep);
    key(Key::PageUp, true);
    EXPECT_FLOAT_EQ(y(), -2 * DesktopControls::kScrollStep - page());
}

TEST_F(ScrollKeysTest, NothingScrollsTheChatUnderADialog)
{
    readStage();
    key(Key::Home);
    const float top = y();
    ASSERT_LT(top, 0.0f);
    // A speaker's card, opened from an icon.
    play()->openProfile(1, "");
    harness_.stepFrames(1);
    wheel(-2);
    key(Key::End);
    key(Key::PageDown);
    EXPECT_EQ(y(), top) << state();
}

TEST_F(ScrollKeysTest, TheViewerZoomsWithTheWheelAndTheChatStays)
{
    readStage();
    play()->openImage("ill_007.png");
    harness_.stepFrames(1);
    auto* viewer = dynamic_cast<ImageLayer*>(harness_.find("main_layer/image_viewer"));
    ASSERT_NE(viewer, nullptr);
    const float scale = viewer->getIllustration()->getScale();
    wheel(1);
    EXPECT_GT(viewer->getIllustration()->getScale(), scale);
    EXPECT_EQ(y(), 0.0f);
    // The keys that scroll do nothing to the picture.
    key(Key::Down);
    key(Key::Home);
    EXPECT_GT(viewer->getIllustration()->getScale(), scale);
    EXPECT_EQ(y(), 0.0f);
}

TEST_F(ScrollKeysTest, AChatShorterThanItsViewDoesNotMove)
{
    openStage(1);
    ASSERT_EQ(lowest(), 0.0f);
    const float start = y();
    wheel(2);
    key(Key::PageUp);
    key(Key::End);
    EXPECT_EQ(y(), start);
}

} // namespace
