// A frame in which nothing changed draws nothing; the scheduler ticks regardless.
#include <gtest/gtest.h>

#include <functional>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/TransitionFade.h"
#include "engine/testing/Harness.h"

namespace {

using engine::Director;
using engine::Node;
using engine::RefPtr;
using engine::Scene;
using engine::Vec2;
using engine::testing::Harness;

class IdleFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        node = Node::create();
        scene->addChild(node.get());
        harness.runScene(scene.get());
        // Uses up the frame that building the scene asked for, so each test starts with nothing
        // left to draw.
        harness.stepFrames(1);
    }
    // Frames drawn while stepping `frames` frames.
    std::uint64_t drawnDuring(int frames) {
        const auto before = harness.drawnFrames();
        harness.stepFrames(frames);
        return harness.drawnFrames() - before;
    }
    // Declared first and so destroyed last: the references to the scene and the node are dropped
    // while the harness still exists.
    Harness harness;
    RefPtr<Scene> scene;
    // The reference keeps the node alive after removeAllChildren has taken it out of the scene.
    RefPtr<Node> node;
};

TEST_F(IdleFrameTest, NothingChangedNothingDrawnButTimersTick) {
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, "tick");
    EXPECT_EQ(drawnDuring(60), 0u);
    EXPECT_EQ(ticks, 60);
}

TEST_F(IdleFrameTest, EachKindOfChangeDrawsOneFrame) {
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // Applied in this order to one node, and the changes add up: from the second entry on the node
    // is hidden, and its opacity, scale and size still count as changes.
    const Change changes[] = {
        {"position", [&] { node->setPosition(Vec2{5, 5}); }},
        {"visibility", [&] { node->setVisible(false); }},
        {"opacity", [&] { node->setOpacity(10); }},
        {"scale", [&] { node->setScale(2.0f); }},
        {"content size", [&] { node->setContentSize(engine::Size{3, 3}); }},
        {"z-order", [&] { node->setLocalZOrder(4); }},
        {"new child", [&] { scene->addChild(Node::create()); }},
        {"removed child", [&] { scene->removeAllChildren(); }},
        {"touch", [&] { harness.press(Vec2{1, 1}); harness.release(Vec2{1, 1}); }},
    };
    for (const Change& change : changes) {
        change.apply();
        // Three frames with exactly one drawn: the change is shown once and the screen is quiet
        // again before the next entry.
        EXPECT_EQ(drawnDuring(3), 1u) << change.what;
    }
    node->setPosition(Vec2{5, 5}); // the same value again is no change
    EXPECT_EQ(drawnDuring(3), 0u);
}

TEST_F(IdleFrameTest, ChangingActionsAndTransitionsDrawEveryFrame) {
    node->runAction(engine::MoveBy::create(0.5f, Vec2{100, 0}));
    // Half a second is 30 frames; the one that ends the move still draws, and after it drawing
    // stops.
    EXPECT_EQ(drawnDuring(30), 30u);
    EXPECT_EQ(drawnDuring(10), 0u);

    // Waiting changes nothing on screen; the call at its end does.
    node->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.5f), engine::CallFunc::create([this] { node->setOpacity(0); })));
    EXPECT_EQ(drawnDuring(29), 0u);
    // The 30th frame ends the delay and runs the call in the same tick, so the new opacity is
    // drawn without a further frame.
    EXPECT_EQ(drawnDuring(1), 1u);

    Director::getInstance()->pushScene(engine::TransitionFade::create(0.5f, Scene::create()));
    EXPECT_EQ(drawnDuring(30), 30u);
    EXPECT_EQ(drawnDuring(10), 0u);
}

} // namespace
