/*
 * Runs NativeManager against a recording host and checks both directions of the bridge. Outgoing
 * calls have to reach the right host method with unchanged arguments, and do nothing when the
 * method or the host is absent. Incoming answers have to arrive as custom events before the entry
 * point returns. The last test covers the conversion of banner distances to frame pixels. The
 * host, the event listeners and the render view are global, so the fixture resets them after each
 * test.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Manager/HostCalls.h"
#include "Manager/NativeManager.h"
#include "RecordingHost.h"
#include "engine/Director.h"
#include "engine/EventCustom.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerCustom.h"
#include "engine/RenderView.h"

namespace {

using engine::HostBridge;
using engine::HostValue;
using Call = RecordingHost::Call;

class NativeManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto host = std::make_unique<RecordingHost>();
        // The raw pointer is taken before ownership moves to the bridge. It is valid only until
        // the next setCurrent, so a test that swaps the host must update host_ too.
        host_ = host.get();
        HostBridge::setCurrent(std::move(host));
    }
    void TearDown() override
    {
        HostBridge::setCurrent(nullptr);
        // Listeners in these tests capture local variables by reference, so none may outlive its
        // test on the shared dispatcher. The view is cleared as well, because the banner test
        // expects to start without one.
        engine::Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
        engine::Director::getInstance()->setRenderView(nullptr);
    }
    RecordingHost* host_ = nullptr; // owned by HostBridge
};

// One operation and the host method and argument values it must reach. The signature is the
// recording host's business: it knows each method under the game's signature only.
struct Expectation {
    // Labels the case in failure traces. It can differ from the host method, as with the two
    // shareTwitter cases and with showIntestitial, which has to arrive as showInterstitial.
    std::string name;
    std::function<void()> call;
    std::string method;
    std::vector<HostValue> args;
};

// Lists the outgoing operations once, so that the tests for a present method, a missing method and
// a missing host cover the same set. An operation added to NativeManager needs an entry here to be
// covered by all three.
std::vector<Expectation> everyCall()
{
    // Japanese text, an emoji outside the 16-bit range and a line break in one string: the
    // comparison fails if any of them is altered on the way.
    const std::string share = "「消えた手紙 🎉」のダメ男はだれ？\n#zanmo男";
    return {
        {"showRectangle", [] { NativeManager::showRectangle(190.0f, true); }, "showRectangle", {190.0f, true}},
        {"hideRectangle", [] { NativeManager::hideRectangle(); }, "hideRectangle", {}},
        {"shareTwitter text only", [share] { NativeManager::shareTwitter(share, "", [] {}); }, "shareTwitter",
         {share, std::string()}},
        {"shareTwitter with image",
         [] { NativeManager::shareTwitter("人物紹介「ミカ」\n#zanmo男", "/tmp/w/screenshot.png", [] {}); },
         "shareTwitter", {std::string("人物紹介「ミカ」\n#zanmo男"), std::string("/tmp/w/screenshot.png")}},
        {"openURL", [] { NativeManager::openURL("https://example.org/review?id=1&x=ä"); }, "openURL",
         {std::string("https://example.org/review?id=1&x=ä")}},
        {"showAdstir", [] { NativeManager::showAdstir(); }, "showAdstir", {}},
        {"confirmMessage", [] { NativeManager::confirmMessage("ステージ選択に戻りますか？", "はい", "いいえ"); },
         "confirmMessage", {std::string("ステージ選択に戻りますか？"), std::string("はい"), std::string("いいえ")}},
        {"sendScreen", [] { NativeManager::sendScreen("ステージ12"); }, "sendScreen",
         {std::string("ステージ12")}},
        {"sendEvent", [] { NativeManager::sendEvent("ヒント", "ヒント見る", "最初の３回"); }, "sendEvent",
         {std::string("ヒント"), std::string("ヒント見る"), std::string("最初の３回")}},
        {"showIntestitial", [] { NativeManager::showIntestitial(); }, "showInterstitial", {}},
    };
}

TEST_F(NativeManagerTest, EachCallReachesItsHostMethodWithItsArgumentsInOrder)
{
    for (const Expectation& e : everyCall()) {
        SCOPED_TRACE(e.name);
        // Drops the records of the previous case, so the count of one below belongs to this
        // operation alone.
        host_->clear();
        e.call();
        // The streamed part is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(host_->failedLookups().empty()) << host_->failedLookups().front();
        ASSERT_EQ(host_->calls().size(), 1u);
        const Call& call = host_->calls()[0];
        EXPECT_EQ(call.method, e.method) << toString(call);
        EXPECT_EQ(call.args, e.args) << toString(call);
    }
}

TEST_F(NativeManagerTest, MissingMethodMakesTheCallANoOp)
{
    for (const Expectation& e : everyCall()) {
        SCOPED_TRACE(e.name);
        host_->clear();
        host_->removeMethod(e.method);
        e.call();
        EXPECT_TRUE(host_->calls().empty());
        EXPECT_EQ(host_->failedLookups().size(), 1u);
        // The method is put back because shareTwitter appears twice in the list, and the next
        // removal has to start from a complete host.
        host_->addMethod(e.method, HostCalls::find(e.method)->signature);
    }
    // A host with the method under another signature lacks it just the same.
    host_->clear();
    // The loop left showRectangle registered under its proper signature. This entry has to take
    // its place, with an int where the game passes a bool, so the lookup by name and signature
    // finds nothing.
    host_->addMethod("showRectangle", "(FI)V");
    NativeManager::showRectangle(1.0f, true);
    EXPECT_TRUE(host_->calls().empty());
}

TEST_F(NativeManagerTest, ShareCompletionRunsOnceAfterTheHostCallOnlyWhenTheHostHasTheMethod)
{
    std::vector<std::string> order;
    // Both the host and the completion write to the same list, so the check covers their order as
    // well as their number.
    host_->onCall("shareTwitter", [&](const Call&) { order.push_back("host"); });
    NativeManager::shareTwitter("ダメ男をつかまえました！\n#zanmo男", "", [&] { order.push_back("completion"); });
    EXPECT_EQ(order, (std::vector<std::string>{"host", "completion"}));

    order.clear();
    host_->removeMethod("shareTwitter");
    NativeManager::shareTwitter("x", "", [&] { order.push_back("completion"); });
    EXPECT_TRUE(order.empty());

    // No host at all: every call is a no-op, the completion is skipped too.
    HostBridge::setCurrent(nullptr);
    // The recording host went away with the bridge's ownership, so the pointer must not be used
    // again until a new host is installed below.
    host_ = nullptr;
    NativeManager::shareTwitter("x", "", [&] { order.push_back("completion"); });
    for (const Expectation& e : everyCall()) {
        e.call();
    }
    EXPECT_TRUE(order.empty());
    // An empty completion is allowed.
    auto host = std::make_unique<RecordingHost>();
    host_ = host.get();
    HostBridge::setCurrent(std::move(host));
    // The call must still reach the host; a missing completion only means that nothing runs
    // afterwards.
    NativeManager::shareTwitter("x", "", nullptr);
    EXPECT_EQ(host_->calls().size(), 1u);
}

TEST_F(NativeManagerTest, EntryPointsDispatchTheirEventsSynchronously)
{
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    std::vector<std::string> heard;
    const std::vector<std::string> names = {"adstir_callback_sccess", "adstir_callback_failed", "confirm_positive",
                                            "confirm_negative"};
    for (const std::string& name : names) {
        // All four events share one list, so an entry point that sent a wrong or an additional
        // event would show up in the comparison.
        events->addCustomEventListener(name, [&heard](engine::EventCustom* e) { heard.push_back(e->getEventName()); });
    }
    struct Case {
        void (*entry)();
        const char* event;
    };
    const Case cases[] = {
        {NativeManager::adstirSuccess, "adstir_callback_sccess"},
        {NativeManager::adstirFailed, "adstir_callback_failed"},
        {NativeManager::confirmPositive, "confirm_positive"},
        {NativeManager::confirmNegative, "confirm_negative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        heard.clear();
        c.entry(); // heard before it returns
        EXPECT_EQ(heard, std::vector<std::string>{c.event});
        heard.clear();
        // The same answer is now given by its event name through the recording host, and must have
        // the same effect as the direct call.
        EXPECT_TRUE(RecordingHost::answer(c.event));
        EXPECT_EQ(heard, std::vector<std::string>{c.event});
    }
    heard.clear();
    // Answers are looked up by event name, so the name of an entry point is refused just like an
    // unknown word, and no event is sent.
    EXPECT_FALSE(NativeManager::dispatchHostAnswer("adstirSuccess"));
    EXPECT_FALSE(NativeManager::dispatchHostAnswer("confirm_maybe"));
    EXPECT_TRUE(heard.empty());
}

// The nested path is confirmMessage, then the host's handler, then confirmPositive, then the
// listener, which removes itself while it is being called. The later answers find no listener, so
// the count stays at 1 and the negative handler never runs.
TEST_F(NativeManagerTest, AnswerAfterTheListenerLeftReachesNoOne)
{
    // As the gameplay scene does: the first answer removes both listeners.
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    int positives = 0;
    events->addCustomEventListener("confirm_positive", [&](engine::EventCustom*) {
        ++positives;
        events->removeCustomEventListeners("confirm_positive");
        events->removeCustomEventListeners("confirm_negative");
    });
    events->addCustomEventListener("confirm_negative", [&](engine::EventCustom*) { ADD_FAILURE(); });
    // The host answers inside the request, before confirmMessage returns.
    host_->onCall("confirmMessage", [](const Call&) { NativeManager::confirmPositive(); });
    NativeManager::confirmMessage("戻りますか？", "はい", "いいえ");
    NativeManager::confirmPositive();
    NativeManager::confirmNegative();
    NativeManager::adstirSuccess(); // nobody listens
    EXPECT_EQ(positives, 1);
}

// The expected value is the distance times frame height / 1136. In a 568-pixel frame the factor is
// 0.5, so 130 becomes 65; in a 1136-pixel frame it stays 130.
TEST_F(NativeManagerTest, BannerPositionIsDesignUnitsInFramePixels)
{
    // The distances callers pass, from the ad trap (380) down to the incorrect-answer dialog (20).
    const float distances[] = {380, 320, 140, 130, 120, 110, 20};
    // No view yet: frame and design heights are the same.
    for (float y : distances) {
        EXPECT_FLOAT_EQ(NativeManager::bannerPosition(y), y);
    }
    for (int frameHeight : {1136, 568, 1920, 2400}) {
        SCOPED_TRACE(frameHeight);
        // The width is derived in whole numbers, 639 for a height of 1136, and has no part in the
        // expected result.
        engine::Director::getInstance()->setRenderView(
            engine::RenderView::createHeadless("bridge", frameHeight * 9 / 16, frameHeight));
        const float framePixelsPerUnit = static_cast<float>(frameHeight) / 1136.0f;
        for (float y : distances) {
            EXPECT_FLOAT_EQ(NativeManager::bannerPosition(y), framePixelsPerUnit * y);
        }
        host_->clear();
        NativeManager::showRectangle(NativeManager::bannerPosition(130), true);
        ASSERT_EQ(host_->calls().size(), 1u);
        // This comparison is exact, unlike the tolerant float checks above. It holds if
        // bannerPosition rounds as this expression does, with the factor computed first and then
        // multiplied.
        EXPECT_EQ(host_->calls()[0].args, (std::vector<HostValue>{framePixelsPerUnit * 130, true}));
    }
}

} // namespace
