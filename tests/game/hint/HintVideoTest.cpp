#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HintTestSupport.h"
#include "Layer/HintLayer.h"
#include "Manager/NativeManager.h"
#include "Scene/Play.h"
#include "Scene/Title.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/KeyValueStore.h"
#include "engine/Label.h"
#include "engine/RefPtr.h"
#include "engine/Scene.h"

namespace {

using hinttest::HintFixture;
using hinttest::HostCall;

constexpr int kStage = 5;
constexpr const char* kRevealedKey = "OpenHint5";

// Free hints and the review offer spent: every hint costs a video.
class HintVideoTest : public HintFixture {
protected:
    void SetUp() override
    {
        HintFixture::SetUp();
        engine::KeyValueStore::shared().setInt("HintCount", 0);
        engine::KeyValueStore::shared().setBool("ReviewHint", false);
    }

    static void succeed() { RecordingHost::answer(NativeManager::kEventAdstirSuccess); }
    static void fail() { RecordingHost::answer(NativeManager::kEventAdstirFailed); }

    // Nothing reached the store, the host or the speakers since the last clear.
    void expectUntouched()
    {
        engine::KeyValueStore& store = engine::KeyValueStore::shared();
        EXPECT_FALSE(store.hasKey(kRevealedKey));
        EXPECT_EQ(store.getInt("HintCount", 3), 0);
        EXPECT_FALSE(store.getBool("ReviewHint", true));
        EXPECT_TRUE(hostCalls().empty()) << hostCalls().front();
        EXPECT_TRUE(effects().empty());
    }
};

TEST_F(HintVideoTest, AFailedVideoLeavesTheOfferAndASecondTryRevealsOnce)
{
    open(kStage);
    ASSERT_TRUE(harness_.tapNode("hint/hint_button"));
    fail();
    EXPECT_TRUE(hintButton()->isVisible());
    EXPECT_EQ(message()->getString(), "動画を視聴すると見ることができます");
    EXPECT_FALSE(engine::KeyValueStore::shared().hasKey(kRevealedKey));
    // The failure ended the attempt: a late success from it changes nothing.
    succeed();
    EXPECT_TRUE(hintButton()->isVisible());

    // Pressed twice while the host plays: still one reveal for one success.
    host_->clear();
    ASSERT_TRUE(harness_.tapNode("hint/hint_button"));
    ASSERT_TRUE(harness_.tapNode("hint/hint_button"));
    EXPECT_EQ(host_->callsTo("showAdstir").size(), 2u);
    succeed();
    succeed();
    fail();
    EXPECT_EQ(host_->callsTo("sendEvent").size(), 1u);
    EXPECT_FALSE(hintButton()->isVisible());
    EXPECT_EQ(message()->getString(), hintOf(kStage));
    EXPECT_TRUE(engine::KeyValueStore::shared().getBool(kRevealedKey, false));
}

TEST_F(HintVideoTest, AnAnswerAfterTheDialogClosedReachesNothing)
{
    open(kStage);
    // Held past its close, as anything could hold it: closed is not the same as destroyed.
    engine::RefPtr<HintLayer> held(dialog());
    ASSERT_TRUE(harness_.tapNode("hint/hint_button"));
    ASSERT_TRUE(harness_.tapNode("hint/close_button"));
    ASSERT_EQ(closes_, 1);
    ASSERT_EQ(dialog(), nullptr);

    host_->clear();
    clearEffects();
    succeed();
    fail();
    harness_.stepFrames(2);
    expectUntouched();
    EXPECT_TRUE(held->getChildByName("hint_button")->isVisible());

    // And once it is destroyed.
    held.reset();
    harness_.stepFrames(2);
    succeed();
    fail();
    expectUntouched();
}

TEST_F(HintVideoTest, AnAnswerAfterTheSceneIsGoneReachesNothing)
{
    harness_.runScene(Title::createScene());
    engine::Director::getInstance()->pushScene(Play::createScene(kStage));
    harness_.stepFrames(2);
    auto* play = dynamic_cast<Play*>(harness_.find("main_layer"));
    ASSERT_NE(play, nullptr);
    openIn(*play, kStage);
    harness_.stepFrames(1);
    ASSERT_TRUE(harness_.tapNode("main_layer/hint/hint_button"));
    ASSERT_EQ(host_->callsTo("showAdstir").size(), 1u);

    play->popScene();
    harness_.stepSeconds(0.7);
    ASSERT_NE(dynamic_cast<Title*>(harness_.find("main_layer")), nullptr);
    ASSERT_EQ(closes_, 0);

    host_->clear();
    clearEffects();
    succeed();
    fail();
    harness_.stepFrames(2);
    expectUntouched();
}

} // namespace
