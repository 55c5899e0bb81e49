// Touch delivery order across overlapping nodes, swallowing, fixed priorities and the running
// tree, driven through the harness.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Touch.h"
#include "engine/testing/Harness.h"

namespace {

using engine::EventListenerTouchOneByOne;
using engine::Node;
using engine::Rect;
using engine::Scene;
using engine::Size;
using engine::Vec2;
using engine::testing::Harness;

// Records "<name>:<phase>" for every touch callback its listener receives.
struct Recorder {
    // One list for all listeners, so it also shows the order between nodes. The listeners keep a
    // pointer to this Recorder, so it must stay in place for as long as touches are sent.
    std::vector<std::string> events;

    // A 200 × 200 node at `position` (bottom-left) whose listener claims touches inside it.
    Node* addBox(Node* parent, const std::string& name, Vec2 position, int z, bool swallow) {
        Node* box = Node::create();
        box->setName(name);
        box->setContentSize(Size{200, 200});
        box->setPosition(position);
        parent->addChild(box, z);
        // Comes after setName, because listen() copies the name once and does not look at it
        // again.
        listen(box, swallow);
        return box;
    }

    // Attaches a listener that logs each phase under the node's name. It claims a touch only
    // inside the node's content size, and the later phases then reach it only for touches it
    // claimed.
    EventListenerTouchOneByOne* listen(Node* node, bool swallow) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallow);
        const std::string name = node->getName();
        listener->onTouchBegan = [this, node, name](engine::Touch* touch, engine::Event*) {
            // In node space the box always starts at (0, 0), so the check holds wherever the node
            // and its parents stand.
            Vec2 local = node->convertTouchToNodeSpace(touch);
            Size size = node->getContentSize();
            bool inside = Rect{0, 0, size.width, size.height}.containsPoint(local);
            // A touch outside is logged too, marked "(out)", so a test can tell a listener that
            // declined from one that was not asked.
            events.push_back(name + ":began" + (inside ? "" : "(out)"));
            return inside;
        };
        listener->onTouchMoved = [this, name](engine::Touch*, engine::Event*) {
            events.push_back(name + ":moved");
        };
        listener->onTouchEnded = [this, name](engine::Touch*, engine::Event*) {
            events.push_back(name + ":ended");
        };
        listener->onTouchCancelled = [this, name](engine::Touch*, engine::Event*) {
            events.push_back(name + ":cancelled");
        };
        // Tied to the node, so its turn follows the draw order and not the order in which
        // listeners were added.
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            listener, node);
        return listener;
    }
};

// The z-order and swallow flag of two overlapping boxes, and the full record one tap must leave.
struct OverlapCase {
    const char* description;
    int zA, zB;
    bool swallowA, swallowB;
    std::vector<std::string> expected;
};

// Names the case in test names (a stable one, not the bytes of the pointer).
void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.description; }

class OverlapTest : public ::testing::TestWithParam<OverlapCase> {};

// A at (100, 100) and B at (200, 200), both 200 × 200: they overlap around (250, 250).
TEST_P(OverlapTest, TopmostIsAskedFirstAndSwallowStopsTheRest) {
    const OverlapCase& c = GetParam();
    Harness harness;
    Recorder recorder;
    Scene* scene = Scene::create();
    recorder.addBox(scene, "A", Vec2{100, 100}, c.zA, c.swallowA);
    recorder.addBox(scene, "B", Vec2{200, 200}, c.zB, c.swallowB);
    harness.runScene(scene);

    // The point is (150, 150) inside A and (50, 50) inside B, so both would claim it. Which of
    // them is asked depends only on order and swallowing.
    harness.tap(Vec2{250, 250});
    EXPECT_EQ(recorder.events, c.expected) << c.description;
}

// In the last row B is on top and does not swallow, so A is asked as well. A's swallowing could
// only stop nodes below it, and there are none. Where both claim, the end of the touch reaches
// them in the same order as its start.
INSTANTIATE_TEST_SUITE_P(
    Table, OverlapTest,
    ::testing::Values(
        OverlapCase{"same z: the later child is drawn on top", 0, 0, true, true,
                    {"B:began", "B:ended"}},
        OverlapCase{"higher z wins over arrival order", 5, 0, true, true, {"A:began", "A:ended"}},
        OverlapCase{"negative z is drawn below its parent's other children", 0, -1, true, true,
                    {"A:began", "A:ended"}},
        OverlapCase{"without swallow both claim, top first", 0, 0, false, false,
                    {"B:began", "A:began", "B:ended", "A:ended"}},
        OverlapCase{"the lower one swallowing does not stop the upper", 0, 0, true, false,
                    {"B:began", "A:began", "B:ended", "A:ended"}}));

TEST(TouchDispatch, ChildIsAskedBeforeItsParentAndNotificationNodeBeforeTheScene) {
    Harness harness;
    Recorder recorder;
    Scene* scene = Scene::create();
    Node* parent = recorder.addBox(scene, "parent", Vec2{0, 0}, 0, false);
    // Placed in the parent's space, so it covers 50 to 250 on both axes and shares the point (100,
    // 100) with its parent.
    recorder.addBox(parent, "child", Vec2{50, 50}, 0, false);
    Node* overlay = Node::create();
    overlay->setName("overlay");
    overlay->setContentSize(Size{640, 1136});
    recorder.listen(overlay, false);
    // The overlay is no child of the scene, yet it has to be asked before anything in it.
    engine::Director::getInstance()->setNotificationNode(overlay);
    harness.runScene(scene);

    // Only a press, so the record holds nothing but the order of asking. None of the three
    // swallows, so each gets its turn.
    harness.press(Vec2{100, 100});
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"overlay:began", "child:began", "parent:began"}));
}

TEST(TouchDispatch, FixedPrioritiesSurroundTheSceneGraph) {
    Harness harness;
    Recorder recorder;
    Scene* scene = Scene::create();
    recorder.addBox(scene, "node", Vec2{0, 0}, 0, false);
    harness.runScene(scene);
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // Given out of order, so the sorted result must come from the dispatcher. Negative priorities
    // come before the scene's nodes and positive ones after them, the lower number first.
    for (int priority : {5, -3, 1, -7}) {
        auto* listener = EventListenerTouchOneByOne::create();
        std::string name = "fixed" + std::to_string(priority);
        // The name is captured by value, since the loop's own string is gone before the press.
        listener->onTouchBegan = [&recorder, name](engine::Touch*, engine::Event*) {
            recorder.events.push_back(name);
            // Declining lets the touch go on to the next listener. The node in the middle does
            // claim it, but without swallowing, so fixed1 and fixed5 are still asked.
            return false;
        };
        dispatcher->addEventListenerWithFixedPriority(listener, priority);
    }
    harness.press(Vec2{10, 10});
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"fixed-7", "fixed-3", "node:began",
                                                         "fixed1", "fixed5"}));
}

TEST(TouchDispatch, OnlyTheClaimingListenersHearMovesEndsAndCancels) {
    Harness harness;
    Recorder recorder;
    Scene* scene = Scene::create();
    recorder.addBox(scene, "A", Vec2{0, 0}, 0, false);
    recorder.addBox(scene, "far", Vec2{400, 800}, 0, false);
    harness.runScene(scene);

    harness.press(Vec2{50, 50});
    harness.move(Vec2{60, 60});
    // This point lies inside "far", which covers (400, 800) to (600, 1000). It still hears
    // nothing, because it declined the touch when it began.
    harness.release(Vec2{500, 900}); // ends far away: still A's touch
    harness.press(Vec2{50, 50});
    harness.cancel();
    // "far" was added later at the same z, so it is asked first each time and declines.
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"far:began(out)", "A:began", "A:moved", "A:ended",
                                        "far:began(out)", "A:began", "A:cancelled"}));
}

TEST(TouchDispatch, NodesOutsideTheRunningTreeHearNothing) {
    Harness harness;
    Recorder recorder;
    Scene* scene = Scene::create();
    // The boxes in this test all cover (50, 50) and swallow, so any that was wrongly asked would
    // show up in the record.
    Node* removed = recorder.addBox(scene, "removed", Vec2{0, 0}, 0, true);
    Node* hidden = recorder.addBox(scene, "hidden", Vec2{0, 0}, 0, true);
    Node* hiddenParent = Node::create();
    scene->addChild(hiddenParent);
    recorder.addBox(hiddenParent, "underHidden", Vec2{0, 0}, 0, true);
    Node* offstage = Node::create(); // never added to any scene
    offstage->setName("offstage");
    offstage->setContentSize(Size{640, 1136});
    recorder.listen(offstage, true);
    harness.runScene(scene);

    // Keeps the node alive while it is out of the scene, so it can be added again below.
    engine::RefPtr<Node> keep(removed);
    // Passing false leaves out the cleanup, so the node is taken from the tree with its own state
    // left alone.
    removed->removeFromParentAndCleanup(false);
    hidden->setVisible(false);
    // Its child "underHidden" is still visible by its own flag, so this checks that a hidden
    // parent silences what is below it.
    hiddenParent->setVisible(false);

    harness.tap(Vec2{50, 50});
    EXPECT_TRUE(recorder.events.empty());

    // Back in the tree, the removed node's own listener works again.
    scene->addChild(removed);
    // The hidden boxes are still hidden, so only "removed" answers.
    harness.tap(Vec2{50, 50});
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"removed:began", "removed:ended"}));

    // A scene pushed over the first one: the covered scene's nodes stop hearing too.
    recorder.events.clear();
    engine::Director::getInstance()->pushScene(Scene::create());
    // Lets the pushed scene take over before the tap.
    harness.stepFrames(1);
    harness.tap(Vec2{50, 50});
    EXPECT_TRUE(recorder.events.empty());
}

TEST(TouchDispatch, ListenerRemovedDuringBeganIsNotCalledAfterwards) {
    Harness harness;
    Recorder recorder;
    Scene* scene = Scene::create();
    Node* lower = recorder.addBox(scene, "lower", Vec2{0, 0}, 0, false);
    Node* upper = Node::create();
    upper->setContentSize(Size{200, 200});
    // Added after `lower` at the same z, so it is on top and is asked first.
    scene->addChild(upper);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](engine::Touch*, engine::Event*) {
        recorder.events.push_back("upper:began");
        lower->removeFromParent(); // lower's node is destroyed here
        // The touch is not claimed, so the dispatcher goes on to the next listener. That was the
        // one of `lower`, which has just gone and must be skipped.
        return false;
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener, upper);
    harness.runScene(scene);

    harness.tap(Vec2{50, 50});
    // No "upper:ended" either, since upper declined the touch.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"upper:began"}));
}

// A dialog's close button: the handler removes the dialog and then still updates its state.
class ClosingNode : public Node {
public:
    // Gives back an autoreleased node that closes itself at the end of any touch. `closedCount`
    // must outlive the node, which keeps only the pointer.
    static ClosingNode* create(int* closedCount) {
        auto* node = new ClosingNode();
        node->init();
        node->closedCount_ = closedCount;
        node->setContentSize(Size{640, 1136});
        auto* listener = EventListenerTouchOneByOne::create();
        // Claims each touch, as the end of a touch is sent only to listeners that claimed its
        // start.
        listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
        // Captures the plain pointer, so the listener does not keep its own node alive.
        listener->onTouchEnded = [node](engine::Touch*, engine::Event*) { node->close(); };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            listener, node);
        node->autorelease();
        return node;
    }
    // Runs inside the node's own touch callback. Removal drops the parent's reference, and the two
    // writes after it still touch the node's members.
    void close() {
        removeFromParent();
        closed_ = true; // still alive here: the dispatcher holds the node through the callback
        ++*closedCount_;
    }

private:
    bool closed_ = false;
    int* closedCount_ = nullptr;
};

TEST(TouchDispatch, HandlerMayRemoveItsOwnNode) {
    Harness harness;
    Scene* scene = Scene::create();
    int closed = 0;
    scene->addChild(ClosingNode::create(&closed));
    harness.runScene(scene);
    // The middle of the 640 × 1136 node.
    harness.tap(Vec2{320, 568});
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // With the node gone nobody answers the second tap, so the count stays at one.
    harness.tap(Vec2{320, 568});
    EXPECT_EQ(closed, 1);
}

} // namespace
