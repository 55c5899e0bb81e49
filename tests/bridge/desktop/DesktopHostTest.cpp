#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <picojson.h>

#include "DesktopHost.h"
#include "Manager/HostCalls.h"
#include "Manager/NativeManager.h"
#include "engine/Director.h"
#include "engine/EventCustom.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/testing/Harness.h"

namespace {

using engine::Vec2;

// The harness at a phone-like 320 × 568 (half the design size), a plain scene that counts the
// touches reaching it, the desktop host installed, and the four answers recorded.
class DesktopHostTest : public ::testing::Test {
protected:
    DesktopHostTest() : harness_(options()) {}

    static engine::testing::HarnessOptions options()
    {
        engine::testing::HarnessOptions o;
        o.frameWidth = 320;
        o.frameHeight = 568;
        return o;
    }

    void SetUp() override
    {
        engine::setLogToStderr(false);
        auto* scene = engine::Scene::create();
        auto* layer = engine::Layer::create();
        scene->addChild(layer, 0, "main_layer");
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++sceneTouches_;
            return true;
        };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
        harness_.runScene(scene);

        auto host = std::make_unique<DesktopHost>();
        host_ = host.get();
        engine::HostBridge::setCurrent(std::move(host));
        for (const char* name : {"adstir_callback_sccess", "adstir_callback_failed", "confirm_positive",
                                 "confirm_negative"}) {
            engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
                name, [this](engine::EventCustom* e) { heard_.push_back(e->getEventName()); });
        }
    }
    void TearDown() override
    {
        engine::HostBridge::setCurrent(nullptr);
        engine::setLogToStderr(true);
    }

    engine::Node* overlay(const char* name) const
    {
        return host_->overlayRoot() ? host_->overlayRoot()->getChildByName(name) : nullptr;
    }
    // The centre of a named node inside an overlay, in world coordinates.
    Vec2 centreOf(const char* overlayName, const std::string& path) const
    {
        engine::Node* node = overlay(overlayName)->findByNamePath(path);
        const engine::Size& size = node->getContentSize();
        return node->convertToWorldSpace(Vec2{size.width / 2, size.height / 2});
    }

    engine::testing::Harness harness_;
    DesktopHost* host_ = nullptr; // owned by HostBridge
    int sceneTouches_ = 0;
    std::vector<std::string> heard_;
};

TEST_F(DesktopHostTest, BannerSitsAtTheGivenHeightAndTakesOnlyItsOwnTouches)
{
    NativeManager::showRectangle(NativeManager::bannerPosition(130), true);
    harness_.stepFrames();
    engine::Node* banner = overlay(DesktopHost::kBannerName);
    ASSERT_NE(banner, nullptr);
    // 130 design units become 65 frame pixels here, and the host turns them back.
    EXPECT_FLOAT_EQ(NativeManager::bannerPosition(130), 65.0f);
    EXPECT_NEAR(banner->getPosition().y, 130.0f, 0.01f);
    EXPECT_NEAR(banner->getPosition().x + banner->getContentSize().width / 2, 320.0f, 0.01f);

    harness_.tap(Vec2{320, 130 + 250}); // on the banner
    EXPECT_EQ(sceneTouches_, 0);
    harness_.tap(Vec2{320, 1000}); // above it
    EXPECT_EQ(sceneTouches_, 1);

    // Shown again elsewhere: still one banner.
    NativeManager::showRectangle(NativeManager::bannerPosition(20), true);
    harness_.stepFrames();
    EXPECT_NEAR(overlay(DesktopHost::kBannerName)->getPosition().y, 20.0f, 0.01f);
    EXPECT_EQ(host_->overlayRoot()->getChildrenCount(), 1u);

    NativeManager::hideRectangle();
    harness_.stepFrames();
    EXPECT_EQ(overlay(DesktopHost::kBannerName), nullptr);
    harness_.tap(Vec2{320, 380});
    EXPECT_EQ(sceneTouches_, 2);
}

TEST_F(DesktopHostTest, InterstitialIsModalUntilClosed)
{
    NativeManager::showIntestitial();
    harness_.stepFrames();
    ASSERT_NE(overlay(DesktopHost::kInterstitialName), nullptr);
    harness_.tap(Vec2{40, 40});
    harness_.tap(Vec2{320, 568});
    EXPECT_EQ(sceneTouches_, 0);
    EXPECT_NE(overlay(DesktopHost::kInterstitialName), nullptr);

    // Pressed on the close control but released away from it: nothing.
    Vec2 close = centreOf(DesktopHost::kInterstitialName, "panel/close");
    harness_.press(close);
    harness_.stepFrames();
    harness_.release(Vec2{320, 200});
    harness_.stepFrames();
    EXPECT_NE(overlay(DesktopHost::kInterstitialName), nullptr);

    harness_.tap(close);
    harness_.stepFrames();
    EXPECT_EQ(overlay(DesktopHost::kInterstitialName), nullptr);
    harness_.tap(Vec2{320, 568});
    EXPECT_EQ(sceneTouches_, 1);
    EXPECT_TRUE(heard_.empty());
}

TEST_F(DesktopHostTest, RewardedVideoAnswersOnceByHowItEnded)
{
    host_->setVideoSeconds(2.0f);
    struct Case {
        const char* name;
        std::function<void()> end;
        std::vector<std::string> heard;
    };
    const std::vector<Case> cases = {
        {"watched to the end", [this] { harness_.stepSeconds(2.1); }, {"adstir_callback_sccess"}},
        {"closed early",
         [this] {
             harness_.stepSeconds(1.0);
             harness_.tap(centreOf(DesktopHost::kVideoName, "close"));
         },
         {"adstir_callback_failed"}},
        {"answered from outside (a script)",
         [] { NativeManager::dispatchHostAnswer("adstir_callback_failed"); },
         {"adstir_callback_failed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heard_.clear();
        NativeManager::showAdstir();
        NativeManager::showAdstir(); // a second request while one runs changes nothing
        harness_.stepFrames();
        ASSERT_NE(overlay(DesktopHost::kVideoName), nullptr);
        harness_.tap(Vec2{100, 100});
        EXPECT_EQ(sceneTouches_, 0);
        EXPECT_TRUE(heard_.empty());

        c.end();
        EXPECT_EQ(overlay(DesktopHost::kVideoName), nullptr);
        harness_.stepSeconds(3.0); // nothing more arrives
        EXPECT_EQ(heard_, c.heard);
    }
}

TEST_F(DesktopHostTest, HeadlessConfirmationTakesAQueuedAnswerOrWaits)
{
    host_->queueConfirmAnswer(false);
    host_->queueConfirmAnswer(true);
    NativeManager::confirmMessage("ステージ選択に戻りますか？", "はい", "いいえ");
    EXPECT_TRUE(heard_.empty()) << "answered inside the request";
    harness_.stepFrames();
    EXPECT_EQ(heard_, std::vector<std::string>{"confirm_negative"});
    NativeManager::confirmMessage("もう一度？", "はい", "いいえ");
    harness_.stepFrames();
    EXPECT_EQ(heard_, (std::vector<std::string>{"confirm_negative", "confirm_positive"}));
    EXPECT_FALSE(host_->isConfirmPending());

    // Nothing queued: it waits for the script's answer.
    heard_.clear();
    NativeManager::confirmMessage("戻りますか？", "はい", "いいえ");
    harness_.stepSeconds(1.0);
    EXPECT_TRUE(heard_.empty());
    EXPECT_TRUE(host_->isConfirmPending());
    NativeManager::dispatchHostAnswer("confirm_positive");
    EXPECT_FALSE(host_->isConfirmPending());
    EXPECT_EQ(heard_, std::vector<std::string>{"confirm_positive"});
}

TEST_F(DesktopHostTest, ShareAndLinksGoToTheBrowserAsWebLinksOnly)
{
    const std::string text = "人物紹介「ミカ」\n#zanmo男 & 100% 🎉";
    NativeManager::shareTwitter(text, harness_.writablePath() + "screenshot.png", [] {});
    NativeManager::openURL("https://example.org/review?id=1");
    NativeManager::openURL("file:///etc/passwd");
    NativeManager::openURL("javascript:alert(1)");
    NativeManager::openURL("xdg-open; rm -rf ~");

    const std::vector<std::string>& links = host_->openedLinks();
    ASSERT_EQ(links.size(), 2u);
    const std::string prefix = "https://twitter.com/intent/tweet?text=";
    ASSERT_EQ(links[0].rfind(prefix, 0), 0u) << links[0];
    std::string query = links[0].substr(prefix.size());
    EXPECT_EQ(query.find_first_of(" \n&#"), std::string::npos) << "unescaped: " << query;
    int length = 0;
    char* decoded = curl_easy_unescape(nullptr, query.c_str(), static_cast<int>(query.size()), &length);
    EXPECT_EQ(std::string(decoded, static_cast<size_t>(length)), text);
    curl_free(decoded);
    EXPECT_EQ(links[1], "https://example.org/review?id=1");
}

TEST_F(DesktopHostTest, AnalyticsAreAppendedAsJsonLines)
{
    NativeManager::sendScreen("top");
    NativeManager::sendEvent("ヒント", "ヒント見る", "最初の３回");
    NativeManager::sendScreen("ステージ\"12\"\n");

    std::ifstream in(harness_.writablePath() + DesktopHost::kAnalyticsFile);
    std::vector<picojson::object> lines;
    for (std::string line; std::getline(in, line);) {
        picojson::value value;
        std::string error = picojson::parse(value, line);
        ASSERT_TRUE(error.empty()) << error << " in " << line;
        ASSERT_TRUE(value.is<picojson::object>());
        lines.push_back(value.get<picojson::object>());
    }
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["type"].to_str(), "screen");
    EXPECT_EQ(lines[0]["name"].to_str(), "top");
    EXPECT_EQ(lines[1]["type"].to_str(), "event");
    EXPECT_EQ(lines[1]["category"].to_str(), "ヒント");
    EXPECT_EQ(lines[1]["action"].to_str(), "ヒント見る");
    EXPECT_EQ(lines[1]["label"].to_str(), "最初の３回");
    EXPECT_EQ(lines[2]["name"].to_str(), "ステージ\"12\"\n");
    EXPECT_TRUE(lines[2]["time"].is<double>());
}

TEST_F(DesktopHostTest, DoesNothingForAMethodThePhoneWouldNotFind)
{
    // A wrong signature or class must fail here as it fails on the phone, not show a banner.
    const HostCalls::Method& banner = HostCalls::get(HostCalls::Id::showRectangle);
    const std::vector<engine::HostValue> args = {65.0f, true};
    EXPECT_TRUE(host_->hasStaticMethod(HostCalls::kHostClass, banner.name, banner.signature));
    EXPECT_FALSE(host_->hasStaticMethod(HostCalls::kHostClass, banner.name, "(FI)V"));
    EXPECT_FALSE(host_->callStatic(HostCalls::kHostClass, banner.name, "(FI)V", {65.0f, 1}).has_value());
    EXPECT_FALSE(host_->callStatic("net/talkmystery/OtherActivity", banner.name, banner.signature, args).has_value());
    EXPECT_FALSE(host_->callStatic(HostCalls::kHostClass, "showBanner", banner.signature, args).has_value());
    harness_.stepFrames();
    EXPECT_EQ(overlay(DesktopHost::kBannerName), nullptr);
}

TEST_F(DesktopHostTest, RemovedHostTakesItsOverlaysAndAnswersWithIt)
{
    NativeManager::showRectangle(100, true);
    NativeManager::showIntestitial();
    host_->setVideoSeconds(1.0f);
    NativeManager::showAdstir();
    harness_.stepFrames();
    ASSERT_NE(engine::Director::getInstance()->getNotificationNode(), nullptr);
    // An answer on its way to the next frame when the host goes.
    host_->queueConfirmAnswer(true);
    NativeManager::confirmMessage("戻りますか？", "はい", "いいえ");

    engine::HostBridge::setCurrent(nullptr);
    host_ = nullptr;
    EXPECT_EQ(engine::Director::getInstance()->getNotificationNode(), nullptr);
    harness_.stepSeconds(2.0);
    EXPECT_TRUE(heard_.empty());
    harness_.tap(Vec2{320, 568});
    EXPECT_EQ(sceneTouches_, 1);
}

TEST_F(DesktopHostTest, OverlaysLookLikePlaceholders)
{
    NativeManager::showRectangle(NativeManager::bannerPosition(130), true);
    harness_.stepFrames();
    EXPECT_TRUE(harness_.screenshot(TM_BINARY_DIR "/desktop_host_banner.png"));
    NativeManager::hideRectangle();
    NativeManager::showIntestitial();
    harness_.stepFrames();
    EXPECT_TRUE(harness_.screenshot(TM_BINARY_DIR "/desktop_host_interstitial.png"));
    NativeManager::showAdstir();
    harness_.stepSeconds(1.5);
    EXPECT_TRUE(harness_.screenshot(TM_BINARY_DIR "/desktop_host_video.png"));
}

} // namespace
