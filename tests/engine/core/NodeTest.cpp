// Children order, lookup, geometry, and lifetimes: removal, caches outliving parents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Actions.h"
#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/testing/Harness.h"

namespace {

using engine::Node;
using engine::Rect;
using engine::RefPtr;
using engine::Scene;
using engine::Size;
using engine::Vec2;
using engine::testing::Harness;

// The caller gets a plain pointer and no reference of its own, so the node has to be added to a
// parent or held in a RefPtr to stay alive.
Node* named(const std::string& name) {
    Node* node = Node::create();
    node->setName(name);
    return node;
}

// Reads the names in the order of the child list, so one comparison checks both which children are
// there and how they are sorted.
std::vector<std::string> childNames(const Node* parent) {
    std::vector<std::string> names;
    for (const Node* child : parent->getChildren()) {
        names.push_back(child->getName());
    }
    return names;
}

TEST(Node, ChildrenAreOrderedByZThenArrival) {
    Harness harness;
    RefPtr<Node> parent = Node::create();
    parent->addChild(named("a"), 1);
    parent->addChild(named("b"), -1);
    parent->addChild(named("c"), 1);
    parent->addChild(named("d"), 0);
    // b has z -1 and d has 0. a and c share 1, so the one added first comes first.
    EXPECT_EQ(childNames(parent.get()), (std::vector<std::string>{"b", "d", "a", "c"}));

    // A changed z-order counts as a new arrival among its equals.
    parent->getChildByName("a")->setLocalZOrder(0);
    // a ends with the z it began with, so only its arrival has changed: c now stands before it.
    parent->getChildByName("a")->setLocalZOrder(1);
    EXPECT_EQ(childNames(parent.get()), (std::vector<std::string>{"b", "d", "c", "a"}));
}

TEST(Node, RefusesToJoinTwoParentsOrItsOwnSubtree) {
    Harness harness;
    RefPtr<Node> root = Node::create();
    Node* child = Node::create();
    root->addChild(child);
    RefPtr<Node> other = Node::create();
    other->addChild(child); // already has a parent
    child->addChild(root.get()); // would make a cycle
    // A node is refused as its own child too. All three calls have to leave the tree as it was,
    // which the parent and the counts below confirm.
    root->addChild(root.get());
    EXPECT_EQ(child->getParent(), root.get());
    EXPECT_EQ(other->getChildrenCount(), 0u);
    EXPECT_EQ(child->getChildrenCount(), 0u);
    EXPECT_EQ(root->getChildrenCount(), 1u);
}

TEST(Node, FindsByNameAndByPath) {
    Harness harness;
    Scene* scene = Scene::create();
    Node* layer = named("main_layer");
    scene->addChild(layer);
    Node* bg = named("talk_bg");
    layer->addChild(bg);
    bg->addChild(named("talk_label"));
    harness.runScene(scene);

    EXPECT_EQ(harness.find("main_layer/talk_bg"), bg);
    EXPECT_EQ(harness.find("main_layer/talk_bg/talk_label")->getName(), "talk_label");
    EXPECT_EQ(harness.find("main_layer/missing"), nullptr);
    // Each part of a path names a direct child, starting below the running scene. talk_bg is a
    // grandchild of the scene, so its bare name finds nothing.
    EXPECT_EQ(harness.find("talk_bg"), nullptr);
    // An empty path gives null, not the scene itself.
    EXPECT_EQ(harness.find(""), nullptr);
}

// One row of the table: how the node is set up, and the box that must follow from it.
struct GeometryCase {
    const char* description;
    Vec2 anchor;
    bool ignoreAnchor;
    float scaleX, scaleY;
    Rect box; // expected bounding box in the parent for a 100 × 50 node at (200, 300)
};

// Names the case in test names (a stable one, not the bytes of the pointer).
void PrintTo(const GeometryCase& c, std::ostream* os) { *os << c.description; }

class NodeGeometry : public ::testing::TestWithParam<GeometryCase> {};

// Checks the box, then both conversions against it. For the scaled case the size becomes 200 × 25,
// and half of it is taken off (200, 300), so the box starts at (100, 287.5). Local (0, 0) is then
// (110, 307.5) in the world, and the far corner (310, 332.5) comes back as (100, 50), the unscaled
// size.
TEST_P(NodeGeometry, BoundingBoxAndConversionsAgree) {
    const GeometryCase& c = GetParam();
    Harness harness;
    RefPtr<Node> parent = Node::create();
    // The parent is off the origin, so a result in parent space cannot pass for one in world
    // space.
    parent->setPosition(Vec2{10, 20});
    Node* node = Node::create();
    parent->addChild(node);
    node->setContentSize(Size{100, 50});
    node->setAnchorPoint(c.anchor);
    node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
    node->setScale(c.scaleX, c.scaleY);
    node->setPosition(Vec2{200, 300});

    EXPECT_EQ(node->getBoundingBox(), c.box) << c.description;
    Vec2 corner = node->convertToWorldSpace(Vec2{0, 0});
    EXPECT_FLOAT_EQ(corner.x, c.box.getMinX() + 10) << c.description;
    EXPECT_FLOAT_EQ(corner.y, c.box.getMinY() + 20) << c.description;
    Vec2 back = node->convertToNodeSpace(Vec2{c.box.getMaxX() + 10, c.box.getMaxY() + 20});
    // Going back to node space undoes the scale, so a small rounding error is allowed.
    EXPECT_NEAR(back.x, 100, 1e-3) << c.description;
    EXPECT_NEAR(back.y, 50, 1e-3) << c.description;
}

// The top-right row takes the full size off the position: 200 - 100 and 300 - 50 give (100, 250).
// The ignored anchor is (0.5, 0.5) on purpose: if it were used, the box would start at (150, 275)
// and not at the position.
INSTANTIATE_TEST_SUITE_P(
    Table, NodeGeometry,
    ::testing::Values(
        GeometryCase{"bottom-left anchor", {0, 0}, false, 1, 1, Rect{200, 300, 100, 50}},
        GeometryCase{"centre anchor", {0.5f, 0.5f}, false, 1, 1, Rect{150, 275, 100, 50}},
        GeometryCase{"centre anchor, scaled about it", {0.5f, 0.5f}, false, 2, 0.5f,
                     Rect{100, 287.5f, 200, 25}},
        GeometryCase{"ignored anchor places the corner", {0.5f, 0.5f}, true, 1, 1,
                     Rect{200, 300, 100, 50}},
        GeometryCase{"top-right anchor", {1, 1}, false, 1, 1, Rect{100, 250, 100, 50}}));

TEST(Node, OpacityCascadesOnlyWhenAsked) {
    Harness harness;
    RefPtr<Node> parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    child->setOpacity(128);
    // Without cascading the child shows its own 128, whatever its parent has.
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    parent->setCascadeOpacityEnabled(true);
    // The two opacities are multiplied as parts of 255: 128 × 128 / 255 is about 64.25, which
    // gives 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
}

TEST(Node, EnterAndExitFollowTheRunningTree) {
    Harness harness;
    Scene* scene = Scene::create();
    harness.runScene(scene);
    // The RefPtr keeps the parent, and the child below it, alive after the parent leaves the
    // scene, so both can still be looked at.
    RefPtr<Node> parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    EXPECT_FALSE(child->isRunning());
    // The scene is already running, so adding the parent has to start the whole subtree, not just
    // the node that is added.
    scene->addChild(parent.get());
    EXPECT_TRUE(child->isRunning());
    EXPECT_EQ(child->getScene(), scene);
    parent->removeFromParent();
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(child->getScene(), nullptr);
}

TEST(Node, RemovalWithCleanupStopsScheduledCallbacks) {
    Harness harness;
    Scene* scene = Scene::create();
    Node* node = Node::create();
    scene->addChild(node);
    harness.runScene(scene);
    // Removal drops the scene's reference. Without this one the node could be destroyed before it
    // is checked and added again.
    RefPtr<Node> keep(node);
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, "count");
    harness.stepFrames(2);
    EXPECT_EQ(ticks, 2);
    node->removeFromParent();
    EXPECT_FALSE(node->isScheduled("count"));
    // Back in a running scene the count stays at 2: the callback was taken off for good, not just
    // paused.
    scene->addChild(node);
    harness.stepFrames(2);
    EXPECT_EQ(ticks, 2);
}

// A cache (like the game's native-ad cache) retains a node that it lends to screens; the node
// must outlive the screen, keep its own listener and actions, and be clean to destroy later.
TEST(Node, CachedNodeSurvivesItsParentsDestruction) {
    Harness harness;
    std::vector<RefPtr<Node>> cache;
    int touches = 0;
    {
        Node* ad = Node::create();
        ad->setContentSize(Size{640, 200});
        auto* listener = engine::EventListenerTouchOneByOne::create();
        // Claims each touch without looking at its position, so the count tells only whether the
        // node was asked.
        listener->onTouchBegan = [&touches](engine::Touch*, engine::Event*) {
            ++touches;
            return true;
        };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            listener, ad);
        // From here the cache holds its own reference, as the node has no parent yet.
        cache.emplace_back(ad);
    }

    Scene* first = Scene::create();
    Node* layer = Node::create();
    first->addChild(layer);
    layer->addChild(cache[0].get());
    harness.runScene(first);
    harness.tap(Vec2{100, 100});
    EXPECT_EQ(touches, 1);

    // The first screen goes away for good: its layer and scene are destroyed.
    Scene* second = Scene::create();
    harness.runScene(second);
    // One frame lets the change of scene take place and the first scene go.
    harness.stepFrames(1);
    // The destroyed layer has to clear its child's parent pointer. Left in place, it would dangle,
    // and the node could not be added to another parent.
    EXPECT_EQ(cache[0]->getParent(), nullptr);
    // Only the cache's reference is left: the old layer, the listener and the pool hold none.
    EXPECT_EQ(cache[0]->getReferenceCount(), 1u);
    harness.tap(Vec2{100, 100});
    EXPECT_EQ(touches, 1) << "out of the tree, the cached node hears nothing";

    // Lent to the next screen, it works again, actions included.
    second->addChild(cache[0].get());
    cache[0]->runAction(engine::MoveTo::create(0.1f, Vec2{0, 500}));
    // Six frames of 1/60 second make 0.1 second, the full length of the move.
    harness.stepFrames(6);
    EXPECT_EQ(cache[0]->getPositionY(), 500.0f);
    harness.tap(Vec2{100, 600});
    EXPECT_EQ(touches, 2);

    // Dropped from the cache while its parent still shows it: the parent keeps it.
    Node* raw = cache[0].get();
    // `raw` stays usable after this, since the second scene holds a reference to its child.
    cache.clear();
    EXPECT_EQ(raw->getParent(), second);
    second->removeAllChildren();
    harness.stepFrames(1);
}

TEST(Node, DestroyingATreeReleasesEveryNode) {
    // Counted before the harness exists, so everything the harness creates has to be gone again at
    // the end as well.
    const auto before = engine::Ref::liveCount();
    {
        Harness harness;
        Scene* scene = Scene::create();
        for (int i = 0; i < 10; ++i) {
            Node* node = Node::create();
            node->addChild(Node::create());
            // Neither this action nor the "idle" callback ever ends by itself, so taking the tree
            // down has to let go of both.
            node->runAction(engine::RepeatForever::create(engine::MoveBy::create(1, Vec2{1, 0})));
            node->schedule([](float) {}, "idle");
            scene->addChild(node);
        }
        harness.runScene(scene);
        harness.stepFrames(3);
    }
    // Objects still waiting in the pool count as live, so it is emptied before the count is
    // compared.
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(engine::Ref::liveCount(), before);
}

} // namespace
