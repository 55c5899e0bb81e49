#include <gtest/gtest.h>

#include "GameTestSupport.h"
#include "Tools/CustomDirector.h"
#include "engine/Director.h"
#include "engine/RefPtr.h"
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
        ASSERT_EQ(harness_.sceneStack().size(), scenes_.size());
    }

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
    EXPECT_EQ(harness_.sceneStack().size(), 2u);

    harness_.stepSeconds(0.6);
    EXPECT_EQ(harness_.runningScene(), scenes_[1].get());
    ASSERT_EQ(harness_.sceneStack().size(), 2u);
    EXPECT_EQ(harness_.sceneStack()[0].get(), scenes_[0].get());
    EXPECT_EQ(harness_.sceneStack()[1].get(), scenes_[1].get());
    EXPECT_FALSE(scenes_[2]->isRunning());
    EXPECT_FALSE(director()->isEnded());
}

TEST_F(CustomDirectorTest, PopToRootLeavesOnlyTheRoot)
{
    buildStack(3);
    // Every scene has a timer of its own; the ones left behind must not keep theirs, even
    // while something still holds them (here the test).
    for (auto& scene : scenes_) {
        scene->schedule([](float) {}, "tick");
    }
    CustomDirector::popToRootSceneWithTransition<TransitionFade>(0.5f);
    harness_.stepSeconds(0.6);
    EXPECT_EQ(harness_.runningScene(), scenes_[0].get());
    ASSERT_EQ(harness_.sceneStack().size(), 1u);
    EXPECT_EQ(harness_.sceneStack()[0].get(), scenes_[0].get());
    EXPECT_TRUE(scenes_[0]->isScheduled("tick"));
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FALSE(scenes_[i]->isRunning()) << i;
        EXPECT_FALSE(scenes_[i]->isScheduled("tick")) << i;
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
        EXPECT_TRUE(director()->isEnded());
    }
}

TEST(CustomDirector, WithoutARunningSceneOnlyTheAssertionLogHearsOfIt)
{
    Harness harness;
    gametest::LogCapture log;
    CustomDirector::popSceneWithTransition<TransitionFade>(0.5f);
    CustomDirector::popToRootSceneWithTransition<TransitionFade>(0.5f);
    EXPECT_TRUE(log.contains("running scene should not null"));
    EXPECT_FALSE(director()->isEnded());
    EXPECT_EQ(director()->getNextScene(), nullptr);
}

} // namespace
