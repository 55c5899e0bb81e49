/*
 * Pops scenes through CustomDirector on a real scene stack and follows the fade that leads to the
 * scene beneath. A Harness supplies the running engine: a test stacks scenes, calls a pop, steps
 * one frame to find the transition on top, and then steps past its duration to find the target
 * scene in its place. Where scenes are left behind, the test keeps references to them so that they
 * can still be examined. Leaving the only scene and popping without one are tested apart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "Tools/CustomDirector.h"
#include "engine/CallFunc.h"
#include "engine/DelayTime.h"
#include "engine/Director.h"
#include "engine/RefPtr.h"
#include "engine/RepeatForever.h"
#include "engine/Sequence.h"
#include "engine/TransitionFade.h"
#include "engine/testing/Harness.h"

namespace {

using engine::RefPtr;
using engine::Scene;
using engine::TransitionFade;
using engine::testing::Harness;

engine::Director* director()
{
    return engine::Director::getInstance();
}

class CustomDirectorTest : public ::testing::Test {
protected:
    // Root, then `above` more scenes pushed on it, each running when this returns.
    void buildStack(int above)
    {
        scenes_.push_back(Scene::create());
        harness_.runScene(scenes_.back().get());
        for (int i = 0; i < above; ++i) {
            scenes_.push_back(Scene::create());
            director()->pushScene(scenes_.back().get());
            harness_.stepFrames(1);
        }
        // A failure here ends only buildStack; the calling test goes on.
        ASSERT_EQ(harness_.sceneStack().size(), scenes_.size());
    }

    // Declared before scenes_ and so destroyed after it: the scene references are released while
    // the harness still exists.
    Harness harness_;
    std::vector<RefPtr<Scene>> scenes_;
};

TEST_F(CustomDirectorTest, PopFadesToTheSceneBelow)
{
    buildStack(2);
    CustomDirector::popSceneWithTransition<TransitionFade>(0.5f);
    harness_.stepFrames(1);
    auto* fade = dynamic_cast<TransitionFade*>(harness_.runningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getTargetScene(), scenes_[1].get());
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
    // Three scenes less the popped one: the fade takes the place of scenes_[1] instead of lying on
    // top of it.
    EXPECT_EQ(harness_.sceneStack().size(), 2u);

    // 0.6 seconds outlast the fade of 0.5, so the target has taken over.
    harness_.stepSeconds(0.6);
    EXPECT_EQ(harness_.runningScene(), scenes_[1].get());
    ASSERT_EQ(harness_.sceneStack().size(), 2u);
    EXPECT_EQ(harness_.sceneStack()[0].get(), scenes_[0].get());
    EXPECT_EQ(harness_.sceneStack()[1].get(), scenes_[1].get());
    EXPECT_FALSE(scenes_[2]->isRunning());
    EXPECT_FALSE(director()->isEnded());
}

// Root and one, two or three scenes above it (three is the most the game stacks: title,
// tutorial, stage select, play). Every scene has a timer and a repeating action; the ones left
// behind must not keep theirs, even while something still holds them (here the test).
TEST(CustomDirector, PopToRootLeavesOnlyTheRootAndStopsEverySceneAboveIt)
{
    for (int above = 1; above <= 3; ++above) {
        SCOPED_TRACE(std::to_string(above) + " above the root");
        Harness harness;
        std::vector<RefPtr<Scene>> scenes;
        // Sized once for the root and the scenes above it: the callbacks hold references to its
        // elements, which would dangle if it grew.
        std::vector<int> actionRuns(static_cast<std::size_t>(above) + 1, 0);
        for (int i = 0; i <= above; ++i) {
            RefPtr<Scene> scene = Scene::create();
            // The timer does nothing; only whether it stays scheduled is of interest.
            scene->schedule([](float) {}, "tick");
            int& runs = actionRuns[static_cast<std::size_t>(i)];
            scene->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::DelayTime::create(0.01f), engine::CallFunc::create([&runs] { ++runs; }))));
            if (i == 0) {
                harness.runScene(scene.get());
            } else {
                director()->pushScene(scene.get());
                harness.stepFrames(1);
            }
            scenes.push_back(scene);
        }
        ASSERT_EQ(harness.sceneStack().size(), scenes.size());

        CustomDirector::popToRootSceneWithTransition<TransitionFade>(0.5f);
        harness.stepFrames(1);
        // The scenes above the root are gone from the stack as soon as the fade starts, not when
        // it ends.
        ASSERT_EQ(harness.sceneStack().size(), 1u);
        auto* fade = dynamic_cast<TransitionFade*>(harness.runningScene());
        ASSERT_NE(fade, nullptr);
        EXPECT_EQ(fade->getTargetScene(), scenes[0].get());

        harness.stepSeconds(0.6);
        EXPECT_EQ(harness.runningScene(), scenes[0].get());
        ASSERT_EQ(harness.sceneStack().size(), 1u);
        EXPECT_EQ(harness.sceneStack()[0].get(), scenes[0].get());
        EXPECT_TRUE(scenes[0]->isScheduled("tick"));
        for (std::size_t i = 1; i < scenes.size(); ++i) {
            SCOPED_TRACE("scene " + std::to_string(i));
            EXPECT_FALSE(scenes[i]->isRunning());
            EXPECT_FALSE(scenes[i]->isScheduled("tick"));
            EXPECT_EQ(scenes[i]->getNumberOfRunningActions(), 0u);
        }

        // Shown again, a left scene brings back none of its actions.
        const std::vector<int> before = actionRuns;
        for (std::size_t i = 1; i < scenes.size(); ++i) {
            // Pushing a scene makes it run again, so an action that had only been paused would
            // resume and could raise its counter within these frames.
            director()->pushScene(scenes[i].get());
            harness.stepFrames(5);
        }
        for (std::size_t i = 1; i < scenes.size(); ++i) {
            EXPECT_EQ(actionRuns[i], before[i]) << "scene " << i;
        }
    }
}

TEST(CustomDirector, LeavingTheLastSceneEndsTheApplication)
{
    for (bool toRoot : {false, true}) {
        SCOPED_TRACE(toRoot ? "pop to root" : "pop");
        Harness harness;
        harness.runScene(Scene::create());
        if (toRoot) {
            CustomDirector::popToRootSceneWithTransition<TransitionFade>(0.5f);
        } else {
            CustomDirector::popSceneWithTransition<TransitionFade>(0.5f);
        }
        // No frame is stepped first, so the end must be set by the pop itself.
        EXPECT_TRUE(director()->isEnded());
    }
}

TEST(CustomDirector, WithoutARunningSceneOnlyTheAssertionLogHearsOfIt)
{
    Harness harness;
    // Must exist before the pops to catch what they log.
    gametest::LogCapture log;
    CustomDirector::popSceneWithTransition<TransitionFade>(0.5f);
    CustomDirector::popToRootSceneWithTransition<TransitionFade>(0.5f);
    EXPECT_TRUE(log.contains("running scene should not null"));
    EXPECT_FALSE(director()->isEnded());
    EXPECT_EQ(director()->getNextScene(), nullptr);
}

} // namespace
