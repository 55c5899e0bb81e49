// Per-frame updates and named timers, on the harness's fixed clock.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/Director.h"
#include "engine/MainThreadQueue.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/testing/Harness.h"

namespace {

using engine::Node;
using engine::RefPtr;
using engine::Scene;
using engine::testing::Harness;

// A node that counts its update calls and keeps the last frame time. SchedulerTest puts one in a
// running scene before each test, so a test only has to schedule something, step whole frames of
// 1/60 second and compare counts or frame numbers.
class Counter : public Node {
public:
    static Counter* create() {
        auto* node = new Counter();
        node->init();
        node->autorelease();
        return node;
    }
    void update(float dt) override {
        ++updates;
        lastDt = dt;
    }
    int updates = 0;
    float lastDt = 0;
};

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        node = Counter::create();
        scene->addChild(node.get());
        harness.runScene(scene.get());
    }
    // Declared first and so destroyed last: the scene and the node drop their references while the
    // harness still exists.
    Harness harness;
    RefPtr<Scene> scene;
    RefPtr<Counter> node;
};

TEST_F(SchedulerTest, UpdateRunsEveryFrameWithTheFrameTime) {
    node->scheduleUpdate();
    harness.stepFrames(3);
    EXPECT_EQ(node->updates, 3);
    EXPECT_FLOAT_EQ(node->lastDt, 1.0f / 60.0f);
    node->unscheduleUpdate();
    harness.stepFrames(3);
    // Still 3 after three more frames, so no update came after unscheduling.
    EXPECT_EQ(node->updates, 3);
}

TEST_F(SchedulerTest, TimersFireOnTheirFramesAndCanBeQueriedAndReplaced) {
    std::vector<std::uint64_t> every;
    std::vector<std::uint64_t> once;
    // Half a second is 30 frames and a quarter is 15, so 90 frames hold three calls of the first
    // timer and one of the second.
    node->schedule([&](float) { every.push_back(harness.frame()); }, "every", 0.5f);
    node->scheduleOnce([&](float) { once.push_back(harness.frame()); }, "once", 0.25f);
    const auto start = harness.frame();
    EXPECT_TRUE(node->isScheduled("every"));
    harness.stepFrames(90);
    EXPECT_EQ(every, (std::vector<std::uint64_t>{start + 30, start + 60, start + 90}));
    EXPECT_EQ(once, (std::vector<std::uint64_t>{start + 15}));
    EXPECT_FALSE(node->isScheduled("once"));

    // Scheduling a key again replaces it.
    int replaced = 0;
    // An interval of zero fires on each frame, so two frames give two calls. `every` stays at
    // three entries because the old callback is gone.
    node->schedule([&](float) { ++replaced; }, "every", 0.0f);
    harness.stepFrames(2);
    EXPECT_EQ(every.size(), 3u);
    EXPECT_EQ(replaced, 2);
    node->unschedule("every");
    EXPECT_FALSE(node->isScheduled("every"));
}

TEST_F(SchedulerTest, RepeatCountAndFirstDelayAreHonoured) {
    std::vector<std::uint64_t> calls;
    const auto start = harness.frame();
    // The arguments are interval, repeats and first delay. The first call comes after 0.5 second,
    // frame 30, and two repeats follow 6 frames apart, at 36 and 42. The count leaves out the
    // first call, so 2 means three calls.
    node->schedule([&](float) { calls.push_back(harness.frame() - start); }, 0.1f, 2, 0.5f, "limited");
    harness.stepFrames(120);
    EXPECT_EQ(calls, (std::vector<std::uint64_t>{30, 36, 42}));
    EXPECT_FALSE(node->isScheduled("limited"));
}

TEST_F(SchedulerTest, ACallbackMayUnscheduleItselfAndRemoveItsNode) {
    int calls = 0;
    Node* child = Node::create();
    scene->addChild(child);
    child->schedule(
        [&, child](float) {
            ++calls;
            // The next line still reads `child` from this callback's captures, so unscheduling
            // must not destroy the callback while it runs.
            child->unschedule("self");
            child->removeFromParent(); // the child is destroyed once the callback returns
        },
        "self");
    harness.stepFrames(3);
    EXPECT_EQ(calls, 1);
    // Only the fixture's own node is left in the scene.
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(SchedulerTest, TimerScheduledInsideACallbackFirstRunsNextFrame) {
    std::vector<std::uint64_t> inner;
    // The outer callback runs in frame start + 1. The inner timer is due on each frame but must
    // not join the pass that is under way, so its first call is in start + 2.
    node->scheduleOnce(
        [&](float) { node->schedule([&](float) { inner.push_back(harness.frame()); }, "inner"); },
        "outer", 0.0f);
    const auto start = harness.frame();
    harness.stepFrames(3);
    EXPECT_EQ(inner, (std::vector<std::uint64_t>{start + 2, start + 3}));
}

TEST_F(SchedulerTest, WorkPostedFromAnotherThreadRunsInTheNextFrame) {
    bool ran = false;
    std::thread worker([&] { engine::MainThreadQueue::shared().post([&] { ran = true; }); });
    // After the join the work has surely been posted, so `ran` being false shows that posting only
    // queues it.
    worker.join();
    EXPECT_FALSE(ran);
    harness.stepFrames(1);
    EXPECT_TRUE(ran);
}

} // namespace
