// Actions step once per frame with exact timing: an action of d seconds run before frame 1
// finishes on frame round(d * 60).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Actions.h"
#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/testing/Harness.h"

namespace {

using engine::Action;
using engine::CallFunc;
using engine::DelayTime;
using engine::Node;
using engine::RefPtr;
using engine::Scene;
using engine::Sequence;
using engine::Vec2;
using engine::testing::Harness;

// Puts actions on nodes of a running scene, steps the harness a known number of frames and checks
// the frame on which each effect lands. The fixture starts a scene holding one node; tests then
// read node state, or the fired list, to which the callbacks made by mark() add "name@frame"
// entries. The parameterized table compares those entries after subtracting the frame on which the
// action was started. The bounce curve and the factories' refusals are checked without a harness.
class ActionTest : public ::testing::Test {
public:
    void SetUp() override {
        scene = Scene::create();
        node = Node::create();
        scene->addChild(node.get());
        harness.runScene(scene.get());
    }
    // A CallFunc that records the harness frame on which it ran.
    CallFunc* mark(const std::string& name) {
        // The frame is read when the callback runs, not when the action is built. The name is
        // copied into the callable, while the fixture is captured by pointer and must outlive the
        // action.
        return CallFunc::create([this, name] {
            fired.push_back(name + "@" + std::to_string(harness.frame()));
        });
    }

    // Declared first and so destroyed last, after the fixture has given up its own references to
    // the scene and node.
    Harness harness;
    RefPtr<Scene> scene;
    RefPtr<Node> node;
    std::vector<std::string> fired;
};

struct FrameCase {
    const char* description;
    // A function rather than a ready action, because the table is built before a fixture exists
    // and mark() needs the fixture of the running test.
    std::function<Action*(ActionTest&)> build;
    int frames;
    std::vector<std::string> expected; // "name@frame", frames counted from the run
};

// Names the case in test names (a stable one, not the bytes of the callable).
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.description; }

class SequenceFrameTest : public ActionTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(SequenceFrameTest, CallbacksFireOnTheirFrame) {
    const FrameCase& c = GetParam();
    // Taken before the action starts, so expected frames don't depend on how many frames the
    // harness has already counted.
    const auto start = harness.frame();
    node->runAction(c.build(*this));
    harness.stepFrames(c.frames);
    std::vector<std::string> relative;
    for (const std::string& entry : fired) {
        auto at = entry.find('@');
        // With start 2, "a@32" splits into "a@" and 32 and becomes "a@30".
        relative.push_back(entry.substr(0, at + 1) +
                           std::to_string(std::stoull(entry.substr(at + 1)) - start));
    }
    EXPECT_EQ(relative, c.expected) << c.description;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SequenceFrameTest,
    ::testing::Values(
        FrameCase{"a lone call runs on the first frame",
                  [](ActionTest& test) { return test.mark("a"); }, 3, {"a@1"}},
        FrameCase{"half a second of delay is 30 frames",
                  [](ActionTest& test) { return Sequence::create(DelayTime::create(0.5f), test.mark("a")); },
                  40, {"a@30"}},
        FrameCase{"calls between delays keep their order and frames",
                  [](ActionTest& test) {
                      // The 0.1 s delay is 6 frames and calls take no time, so b and c share frame
                      // 6; the next 60 frames lead to d on 66.
                      return Sequence::create({test.mark("a"), DelayTime::create(0.1f), test.mark("b"),
                                               test.mark("c"), DelayTime::create(1.0f), test.mark("d")});
                  },
                  80, {"a@1", "b@6", "c@6", "d@66"}},
        FrameCase{"a delay shorter than a frame ends in the first frame",
                  [](ActionTest& test) {
                      // Both delays together take 0.01 s, less than the 0.0167 s of a frame, so
                      // time left over from the first must pass through to the second within one
                      // step.
                      return Sequence::create(DelayTime::create(0.005f), test.mark("a"),
                                              DelayTime::create(0.005f), test.mark("b"));
                  },
                  3, {"a@1", "b@1"}},
        FrameCase{"nested sequences and spawns add up",
                  [](ActionTest& test) {
                      // The spawn lasts as long as its longer child, 15 frames, though s fires at
                      // 6. The second sequence adds 15 more, which puts e on 30.
                      return Sequence::create(
                          engine::Spawn::create(DelayTime::create(0.25f),
                                                Sequence::create(DelayTime::create(0.1f), test.mark("s"))),
                          Sequence::create(DelayTime::create(0.25f), test.mark("e")));
                  },
                  40, {"s@6", "e@30"}},
        FrameCase{"repeat forever carries the leftover into the next round",
                  [](ActionTest& test) {
                      // Each round is 0.25 * 60 = 15 frames. A round that dropped its leftover
                      // time would drift away from these multiples; the 61st frame shows that no
                      // extra call follows the fourth.
                      return engine::RepeatForever::create(
                          Sequence::create(DelayTime::create(0.25f), test.mark("r")));
                  },
                  61, {"r@15", "r@30", "r@45", "r@60"}}));

TEST_F(ActionTest, MovesAndFadesReachTheirValuesOnTheLastFrame) {
    node->setPosition(Vec2{0, 0});
    node->setOpacity(0);
    // One second is 60 steps, each moving 1 across and 2 up, hence (15, 30) after 15 frames.
    node->runAction(engine::MoveTo::create(1.0f, Vec2{60, 120}));
    node->runAction(engine::FadeIn::create(0.5f));
    harness.stepFrames(15);
    EXPECT_NEAR(node->getPositionX(), 15.0f, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 30.0f, 1e-3);
    // Halfway through the 30-frame fade the value is 127.5, so the tolerance accepts rounding
    // either way.
    EXPECT_NEAR(node->getOpacity(), 128, 1);
    harness.stepFrames(15);
    EXPECT_EQ(node->getOpacity(), 255);
    // The finished fade has been dropped from the node; the move is still running.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    // Brings the total to 59 frames, one short of the move's end. The next step must land on the
    // target exactly, not just close to it.
    harness.stepFrames(29);
    EXPECT_LT(node->getPositionX(), 60.0f);
    harness.stepFrames(1);
    EXPECT_EQ(node->getPosition(), (Vec2{60, 120}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, MoveByScaleToAndPlaceStartFromTheStateAtTheirTurn) {
    node->setPosition(Vec2{10, 10});
    // MoveBy has to take its start after Place has run: (100, 100) plus (50, -20) gives (150, 80).
    // Taken when the sequence was started, from (10, 10), it would end at (60, -10).
    node->runAction(Sequence::create(engine::Place::create(Vec2{100, 100}),
                                     engine::MoveBy::create(0.5f, Vec2{50, -20}),
                                     engine::ScaleTo::create(0.5f, 2.0f, 3.0f)));
    harness.stepSeconds(0.5);
    EXPECT_EQ(node->getPosition(), (Vec2{150, 80}));
    EXPECT_NEAR(node->getScaleX(), 1.0f, 1e-4);
    harness.stepSeconds(0.5);
    EXPECT_EQ(node->getScaleX(), 2.0f);
    EXPECT_EQ(node->getScaleY(), 3.0f);
}

TEST(EaseBounceOut, CurveStartsAndEndsOnTheLineAndBouncesBelowOne) {
    EXPECT_FLOAT_EQ(engine::EaseBounceOut::bounceOut(0.0f), 0.0f);
    EXPECT_NEAR(engine::EaseBounceOut::bounceOut(1.0f), 1.0f, 1e-5);
    // The curve first reaches 1 here, well before its end, and then dips again.
    EXPECT_NEAR(engine::EaseBounceOut::bounceOut(1.0f / 2.75f), 1.0f, 1e-5);
    // The dips between the bounces.
    for (float t : {1.5f / 2.75f, 2.25f / 2.75f, 2.625f / 2.75f}) {
        EXPECT_LT(engine::EaseBounceOut::bounceOut(t), 1.0f);
        EXPECT_GT(engine::EaseBounceOut::bounceOut(t), 0.7f);
    }
}

TEST_F(ActionTest, EasedMoveEndsExactlyAtItsTarget) {
    node->runAction(engine::EaseBounceOut::create(engine::MoveTo::create(0.5f, Vec2{0, 300})));
    // A third of the way through, a linear move would be at 100, so a greater value shows that the
    // easing is applied.
    harness.stepFrames(10);
    EXPECT_GT(node->getPositionY(), 100.0f);
    harness.stepFrames(20);
    EXPECT_EQ(node->getPositionY(), 300.0f);
}

TEST_F(ActionTest, RemoveSelfEndsTheSequenceAndReleasesTheNode) {
    bool after = false;
    Node* child = Node::create();
    scene->addChild(child);
    // Counted before the actions are created. The total can only fall below this if they are
    // released along with the child.
    const auto live = engine::Ref::liveCount();
    child->runAction(Sequence::create(DelayTime::create(0.1f), engine::RemoveSelf::create(),
                                      CallFunc::create([&] { after = true; })));
    harness.stepFrames(5);
    EXPECT_EQ(scene->getChildrenCount(), 2u);
    // The child is destroyed in this step, so its raw pointer must not be used afterwards.
    harness.stepFrames(1);
    EXPECT_EQ(scene->getChildrenCount(), 1u) << "removed on frame 6, and destroyed";
    EXPECT_LT(engine::Ref::liveCount(), live);
    harness.stepFrames(1);
    EXPECT_FALSE(after) << "cleanup stopped the rest of the sequence";
}

TEST_F(ActionTest, RemovingANodeStopsItsActionsAndPausingKeepsThem) {
    Node* child = Node::create();
    scene->addChild(child);
    // Holds the child while it is out of the tree, so that it can be added back.
    RefPtr<Node> keep(child);
    child->runAction(Sequence::create(DelayTime::create(0.1f), mark("late")));

    // Removed without cleanup: paused while out of the tree, resumed on return.
    child->removeFromParentAndCleanup(false);
    // More than the 6 frames the delay needs, so an action still being stepped would have fired.
    harness.stepFrames(10);
    EXPECT_TRUE(fired.empty());
    scene->addChild(child);
    const auto back = harness.frame();
    harness.stepFrames(6);
    // No time had passed before the removal, so the whole delay of 6 frames still runs after the
    // return.
    EXPECT_EQ(fired, (std::vector<std::string>{"late@" + std::to_string(back + 6)}));

    // Removed with cleanup: gone for good.
    fired.clear();
    child->runAction(Sequence::create(DelayTime::create(0.1f), mark("never")));
    child->removeFromParent();
    scene->addChild(child);
    harness.stepFrames(10);
    EXPECT_TRUE(fired.empty());
}

TEST_F(ActionTest, ActionStartedByACallbackGetsItsFirstStepNextFrame) {
    // The outer call runs on start + 1; the action it adds is not stepped in that same frame, so
    // inner fires on start + 2.
    node->runAction(CallFunc::create([this] { node->runAction(mark("inner")); }));
    const auto start = harness.frame();
    harness.stepFrames(3);
    EXPECT_EQ(fired, (std::vector<std::string>{"inner@" + std::to_string(start + 2)}));
}

TEST(ActionFactories, SequencesAndSpawnsRejectWhatCannotEnd) {
    engine::DelayTime* delay = DelayTime::create(1.0f);
    EXPECT_EQ(Sequence::create(nullptr), nullptr);
    // An endless action never finishes, so a sequence holding it could not end either; the factory
    // returns null instead of an action.
    EXPECT_EQ(Sequence::create(engine::RepeatForever::create(delay)), nullptr);
    EXPECT_EQ(engine::Spawn::create(engine::RepeatForever::create(DelayTime::create(1.0f))), nullptr);
    // The closing nullptr ends the argument list without adding an action: 0.5 + 0.25 = 0.75 s.
    Sequence* trailing = Sequence::create(DelayTime::create(0.5f), DelayTime::create(0.25f), nullptr);
    ASSERT_NE(trailing, nullptr);
    EXPECT_FLOAT_EQ(trailing->getDuration(), 0.75f);
    // No harness steps frames in this test, so the pool is drained by hand to release the actions
    // made here.
    engine::AutoreleasePool::current().drain();
}

} // namespace
