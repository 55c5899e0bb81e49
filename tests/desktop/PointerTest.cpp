// The mouse pointer is a hand over whatever acts on a click (a button that takes it, a row the
// chat would pick or open) and the arrow elsewhere, also over things a dialog or the host's
// overlay covers.
#include <functional>
#include <string>

#include "DesktopFixture.h"
#include "DesktopHost.h"
#include "Layer/HeaderLayer.h"
#include "Layer/Talk.h"
#include "Manager/NativeManager.h"
#include "Scene/Play.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/ScrollView.h"

namespace {

using desktoptest::DesktopFixture;
using Shape = engine::MouseCursor::Shape;

// Puts the pointer on a point of a running screen and compares the cursor shape that the desktop
// controls then hold. The first test walks through the title, both parts of a stage, a profile
// card and the host's interstitial, each with a table of points and expected shapes. The helpers
// find those points from the nodes on screen, so a table follows the layout instead of fixed
// coordinates. The second test leaves the pointer where it is and lets the screen change under it.
class PointerTest : public DesktopFixture {
protected:
    Shape shapeAt(engine::Vec2 point)
    {
        pointAt(point);
        return controls_->getCursorShape();
    }
    // The first text row of the chat on screen with a speaker's icon, and its bubble and icon.
    Talk* shownRow() const
    {
        // Bubble and icon must both have their centres inside the view: a row scrolled out of it
        // still exists, but pointing there would test something else.
        const engine::ScrollView* view = play()->getScrollView();
        for (Talk* row : play()->getTalks()) {
            engine::Node* bubble = row->getChildByName("talk_bg");
            engine::Node* icon = row->getChildByName("talk_icon");
            if (row->kind == Talk::TEXT && bubble && icon && view->containsWorldPoint(centreOf(bubble)) &&
                view->containsWorldPoint(centreOf(icon))) {
                return row;
            }
        }
        // No row qualifies; bubble() and icon() use the result directly, so they need a chat that
        // shows such a row.
        return nullptr;
    }
    engine::Vec2 bubble() const { return centreOf(shownRow()->getChildByName("talk_bg")); }
    engine::Vec2 icon() const { return centreOf(shownRow()->getChildByName("talk_icon")); }
    engine::Vec2 node(const std::string& path) const
    {
        engine::Node* found = harness_.find(path);
        EXPECT_NE(found, nullptr) << path;
        // A missing node has already failed the expectation, and the origin lets the remaining
        // cases run.
        return found ? centreOf(found) : engine::Vec2{};
    }
};

TEST_F(PointerTest, AHandOverWhatActsOnAClickAndTheArrowElsewhere)
{
    struct Case {
        const char* where;
        // A function, so that the point is looked up when its case is checked, on the screen as it
        // then stands.
        std::function<engine::Vec2()> point;
        Shape shape;
    };
    auto check = [this](const char* screen, const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            EXPECT_EQ(shapeAt(c.point()), c.shape) << screen << ": " << c.where;
        }
    };

    openTitle();
    check("title", {
                       {"start", [this] { return node("main_layer/start_button"); }, Shape::Hand},
                       {"sound", [this] { return node("main_layer/sound_button"); }, Shape::Hand},
                       {"the margin", [] { return engine::Vec2{5, 5}; }, Shape::Arrow},
                   });

    openStage(1);
    // The same message and icon points are checked again after startReasoning(): here they give
    // the arrow, there the hand, so the part of the stage decides and not the node.
    check("reading", {
                         {"a message", [this] { return bubble(); }, Shape::Arrow},
                         {"an icon", [this] { return icon(); }, Shape::Arrow},
                         {"the empty chat", [this] { return emptyChatPoint(); }, Shape::Arrow},
                         {"header back", [this] { return centreOf(play()->getHeaderLayer()->getBackButton()); },
                          Shape::Hand},
                         {"start reasoning", [this] { return centreOf(play()->getStartButton()); }, Shape::Hand},
                     });

    startReasoning();
    check("reasoning", {
                           {"a message", [this] { return bubble(); }, Shape::Hand},
                           {"an icon", [this] { return icon(); }, Shape::Hand},
                           {"the empty chat", [this] { return emptyChatPoint(); }, Shape::Arrow},
                           {"the answer button, nothing picked",
                            [this] { return centreOf(play()->getAnswerButton()); }, Shape::Arrow},
                       });

    // Taken before the card opens and captured by value, so the case points at the place where the
    // message was seen uncovered.
    const engine::Vec2 under = bubble();
    play()->openProfile(1, "");
    check("a card over the chat", {
                                      {"its close", [this] { return node("main_layer/profile_detail/card/close_button"); },
                                       Shape::Hand},
                                      {"a message under it", [under] { return under; }, Shape::Arrow},
                                  });

    openTitle();
    // Also taken before the cover appears: this very button gave the hand in the first table, and
    // must give the arrow once the interstitial lies over it.
    const engine::Vec2 start = node("main_layer/start_button");
    NativeManager::showIntestitial();
    harness_.stepFrames(1);
    // Looked up under the host's overlay root, not by a scene path as the card's close button is.
    engine::Node* interstitial = host_->overlayRoot()->getChildByName(DesktopHost::kInterstitialName);
    // The close case below dereferences this node, so the test must stop here if it is absent.
    ASSERT_NE(interstitial, nullptr);
    check("the host's interstitial", {
                                         {"its close", [interstitial] { return centreOf(interstitial->getChildByName("close")); },
                                          Shape::Hand},
                                         {"the title's start under it", [start] { return start; }, Shape::Arrow},
                                     });
}

TEST_F(PointerTest, AStillPointerFollowsWhatComesUnderIt)
{
    openStage(1);
    const engine::Vec2 start = centreOf(play()->getStartButton());
    // Establishes the starting shape; without the hand here, the arrow at the end would not show a
    // change.
    ASSERT_EQ(shapeAt(start), Shape::Hand);
    // The prompt opens over the button while the mouse rests on it.
    harness_.tap(start);
    // One frame passes with no new pointAt(), so the shape has to be worked out again without a
    // move of the mouse.
    harness_.stepFrames(1);
    // Confirms that the prompt is really open, so that the arrow is checked against a covered
    // button.
    ASSERT_NE(harness_.find("main_layer/start_reasoning"), nullptr);
    // Read straight from the controls, because shapeAt() would point again and hide a shape that
    // had gone stale.
    EXPECT_EQ(controls_->getCursorShape(), Shape::Arrow);
}

} // namespace
