/*
 * Drives the desktop host from request to result: a test calls NativeManager, the DesktopHost
 * installed as the current HostBridge carries the call out, and the outcome is read from overlay
 * nodes, opened links, the analytics file or recorded answer events. The fixture's scene counts
 * the touches that get past the overlays, which is how modal and non-modal overlays are told
 * apart. Ads and queued confirmation answers arrive on a later frame, so a request is usually
 * followed by stepping the harness. The ad list must be set before a card is shown, because the
 * card asks for its ad as it opens.
 */
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <picojson.h>

#include "App/Settings.h"
#include "DesktopHost.h"
#include "HouseAdCardLayer.h"
#include "HouseAdView.h"
#include "Layer/ResultLayer.h"
#include "NoticeLayer.h"
#include "Manager/HostCalls.h"
#include "Manager/NativeManager.h"
#include "RewardedVideoLayer.h"
#include "engine/Director.h"
#include "engine/EventCustom.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/testing/Harness.h"
#include "nend_module/NendNativeAdClient.h"
#include "nend_module/NendNativeSprite.h"

namespace {

using engine::Vec2;

// The one house ad of the list the tests give the kit.
constexpr const char* kAdTitle = "週末限定：謎解きイベント開催中";
// The title and link are repeated inside kAdList below. A change to one has to be made in both
// places, or the comparisons against getTitle() and openedLinks() fail.
constexpr const char* kAdLink = "https://ads.example/mystery?id=7";
constexpr const char* kAdList = R"({"ads": [{"pr_text": "広告", "short_text": "週末限定：謎解きイベント開催中",
                                             "image": "image/stage/file_2.png",
                                             "link": "https://ads.example/mystery?id=7"}]})";

// Every text under `node`, depth first.
void collectTexts(const engine::Node* node, std::vector<std::string>& texts)
{
    // A label's own text is taken before its children are visited, and a label can itself have
    // children, so the walk goes on after a match. The node must not be null, because its children
    // are read without a check.
    if (const auto* label = dynamic_cast<const engine::Label*>(node)) {
        texts.push_back(label->getString());
    }
    for (const engine::Node* child : node->getChildren()) {
        collectTexts(child, texts);
    }
}

// The harness at a phone-like 320 × 568 (half the design size), a plain scene that counts the
// touches reaching it, the desktop host installed, the four answers recorded, and the kit
// reading a one-ad list.
class DesktopHostTest : public ::testing::Test {
protected:
    // The options are a parameter so that a derived fixture can choose another frame size. The
    // harness is a member built here, so the engine is up before SetUp runs and stays up until
    // after TearDown.
    explicit DesktopHostTest(const engine::testing::HarnessOptions& o = options()) : harness_(o) {}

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
        // The list is in place before any test can open a card. A test that needs another list
        // calls setAdSource again before its own show request.
        nend_module::NendNativeAdClient::setAdSource(writeList("desktop_ads.json", kAdList));
        auto* scene = engine::Scene::create();
        auto* layer = engine::Layer::create();
        scene->addChild(layer, 0, "main_layer");
        auto* listener = engine::EventListenerTouchOneByOne::create();
        // Returning true claims the touch. The count goes up just for touches that no overlay took
        // first, so an unchanged count after a tap means that an overlay swallowed it.
        listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++sceneTouches_;
            return true;
        };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
        harness_.runScene(scene);

        auto host = std::make_unique<DesktopHost>();
        // The raw pointer is taken before the move, since the unique_ptr is empty afterwards. It
        // stays valid until the current host is replaced or cleared.
        host_ = host.get();
        engine::HostBridge::setCurrent(std::move(host));
        // The names must match the dispatched events letter for letter, including the spelling
        // "sccess". A corrected spelling here would leave the listener deaf and the recorded list
        // empty.
        for (const char* name : {"adstir_callback_sccess", "adstir_callback_failed", "confirm_positive",
                                 "confirm_negative"}) {
            engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
                name, [this](engine::EventCustom* e) { heard_.push_back(e->getEventName()); });
        }
    }
    void TearDown() override
    {
        // The current host, the ad source, the link opener and the log switch are all set through
        // static or free functions, so they would carry over into the next test. The host goes
        // first, while the harness and its director still exist.
        engine::HostBridge::setCurrent(nullptr);
        nend_module::NendNativeAdClient::setAdSource("");
        nend_module::NendNativeAdClient::setLinkOpener(nullptr);
        engine::setLogToStderr(true);
    }

    std::string writeList(const std::string& name, const std::string& text)
    {
        const std::string path = harness_.writablePath() + name;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file. The list is therefore complete on disk when the path is returned.
        std::ofstream(path) << text;
        return path;
    }

    engine::Node* overlay(const char* name) const
    {
        // Null means either that the host has no overlay root or that the root has no child of
        // this name. The tests use null as the sign that an overlay is closed, whichever of the
        // two applies.
        return host_->overlayRoot() ? host_->overlayRoot()->getChildByName(name) : nullptr;
    }
    // The centre of a named node inside an overlay, in world coordinates.
    Vec2 centreOf(const char* overlayName, const std::string& path) const
    {
        // Neither the overlay nor the path is checked for null here, so the caller must know that
        // the overlay is up, as after an ASSERT_NE on it.
        engine::Node* node = overlay(overlayName)->findByNamePath(path);
        const engine::Size& size = node->getContentSize();
        // Half the content size is the centre in the node's own space, and the conversion applies
        // the positions of its parents. The result can be passed straight to tap() or press().
        return node->convertToWorldSpace(Vec2{size.width / 2, size.height / 2});
    }

    // The house ad inside a card or the video.
    HouseAdView* adOf(const char* overlayName) const
    {
        engine::Node* card = overlay(overlayName);
        // The result is also null when the child "ad" is of another type, so one ASSERT_NE in a
        // test covers a missing overlay, a missing ad and a wrong class.
        return card ? dynamic_cast<HouseAdView*>(card->getChildByName("ad")) : nullptr;
    }

    engine::testing::Harness harness_;
    DesktopHost* host_ = nullptr; // owned by HostBridge
    int sceneTouches_ = 0;
    std::vector<std::string> heard_;
};

TEST_F(DesktopHostTest, BannerSitsAtTheGivenHeightAndTakesOnlyItsOwnTouches)
{
    // The position passes through two conversions: bannerPosition(130) gives 65 frame pixels at
    // half scale, and the host places the node at 130 design units again. Leaving out either one
    // would put the banner at 65 or 260.
    NativeManager::showRectangle(NativeManager::bannerPosition(130), true);
    harness_.stepFrames();
    engine::Node* banner = overlay(DesktopHost::kBannerName);
    ASSERT_NE(banner, nullptr);
    // 130 design units become 65 frame pixels here, and the host turns them back.
    EXPECT_FLOAT_EQ(NativeManager::bannerPosition(130), 65.0f);
    EXPECT_NEAR(banner->getPosition().y, 130.0f, 0.01f);
    // The node's x is its left edge, so x plus half the width is the banner's middle. 320 is half
    // of the 640 unit design width, which means the banner is centred.
    EXPECT_NEAR(banner->getPosition().x + banner->getContentSize().width / 2, 320.0f, 0.01f);

    harness_.tap(Vec2{320, 130 + 250}); // on the banner
    EXPECT_EQ(sceneTouches_, 0);
    harness_.tap(Vec2{320, 1000}); // above it
    EXPECT_EQ(sceneTouches_, 1);

    // Shown again elsewhere: still one banner.
    NativeManager::showRectangle(NativeManager::bannerPosition(20), true);
    harness_.stepFrames();
    EXPECT_NEAR(overlay(DesktopHost::kBannerName)->getPosition().y, 20.0f, 0.01f);
    // The root's child count shows that the second request replaced or moved the first banner. A
    // lookup by name alone would not notice a second banner left behind.
    EXPECT_EQ(host_->overlayRoot()->getChildrenCount(), 1u);

    NativeManager::hideRectangle();
    harness_.stepFrames();
    EXPECT_EQ(overlay(DesktopHost::kBannerName), nullptr);
    // This is the spot of the first tap, 130 + 250 = 380. It was swallowed while the banner was up
    // and reaches the scene now, which takes the count from 1 to 2.
    harness_.tap(Vec2{320, 380});
    EXPECT_EQ(sceneTouches_, 2);
}

TEST_F(DesktopHostTest, InterstitialIsModalUntilClosed)
{
    NativeManager::showIntestitial();
    harness_.stepFrames();
    ASSERT_NE(overlay(DesktopHost::kInterstitialName), nullptr);
    // Both taps fall outside the card. They must neither reach the scene nor close the card, so a
    // tap beside it is not a way out.
    harness_.tap(Vec2{40, 40});
    harness_.tap(Vec2{320, 1100}); // above the card
    EXPECT_EQ(sceneTouches_, 0);
    EXPECT_NE(overlay(DesktopHost::kInterstitialName), nullptr);

    // Pressed on the close control but released away from it: nothing.
    Vec2 close = centreOf(DesktopHost::kInterstitialName, HouseAdCardLayer::kCloseName);
    // Press and release are sent separately because tap() would do both at one point. The close
    // control has to act on a release over itself, not on the press.
    harness_.press(close);
    harness_.stepFrames();
    harness_.release(Vec2{320, 200});
    harness_.stepFrames();
    EXPECT_NE(overlay(DesktopHost::kInterstitialName), nullptr);

    harness_.tap(close);
    harness_.stepFrames();
    EXPECT_EQ(overlay(DesktopHost::kInterstitialName), nullptr);
    harness_.tap(Vec2{320, 568});
    // One touch in all: this last tap got through, and the earlier ones, the tap on the close
    // control among them, were kept from the scene.
    EXPECT_EQ(sceneTouches_, 1);
    // An interstitial sends none of the four recorded answers. Closing it must not look like the
    // end of a rewarded video or a reply to a confirmation.
    EXPECT_TRUE(heard_.empty());
    EXPECT_TRUE(host_->openedLinks().empty()) << "the × is not the ad";
}

TEST_F(DesktopHostTest, CardsShowAHouseAdWithItsMark)
{
    struct Case {
        const char* name;
        std::function<void()> show;
        const char* overlayName;
    };
    const std::vector<Case> cases = {
        {"banner", [] { NativeManager::showRectangle(NativeManager::bannerPosition(130), true); },
         DesktopHost::kBannerName},
        {"interstitial", [] { NativeManager::showIntestitial(); }, DesktopHost::kInterstitialName},
        {"rewarded video", [] { NativeManager::showAdstir(); }, DesktopHost::kVideoName},
    };
    // The cases do not close what they open, so the three overlays pile up. The banner of the
    // first case is still there for the size checks after the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.show();
        // The ad answers on the frame after the request. Checked without a step, the view would
        // not have its title, link and picture yet.
        harness_.stepFrames(2);
        HouseAdView* ad = adOf(c.overlayName);
        ASSERT_NE(ad, nullptr);
        EXPECT_FALSE(ad->isShowingOwnCard());
        EXPECT_EQ(ad->getTitle(), kAdTitle);
        EXPECT_EQ(ad->getMark(), "広告");
        EXPECT_EQ(ad->getLink(), kAdLink);
        // The 300 × 250 picture fits its place without being stretched.
        auto* image = dynamic_cast<nend_module::NendNativeSprite*>(ad->getChildByName(HouseAdView::kImageName));
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->isFilled());
        const engine::Size shown = image->getContentSize();
        // The ratio is compared, not the size, because the picture may be scaled. 240 × 200 gives
        // 1.2 and passes, while 240 × 250 gives 0.96 and would mean that it was stretched.
        EXPECT_NEAR(shown.width / shown.height, 300.0f / 250.0f, 0.01f);
        EXPECT_LE(shown.width, ad->getContentSize().width);
        EXPECT_LE(shown.height, ad->getContentSize().height);
    }
    // The banner keeps the size the dialogs are laid out around.
    EXPECT_EQ(overlay(DesktopHost::kBannerName)->getContentSize().width, HouseAdCardLayer::kBannerWidth);
    EXPECT_EQ(overlay(DesktopHost::kBannerName)->getContentSize().height, HouseAdCardLayer::kBannerHeight);
}

TEST_F(DesktopHostTest, ATapOnTheInterstitialOpensItsAdThroughOpenUrl)
{
    // A failing browser shows that the link went the whole way, through openURL's notice.
    host_->setBrowser([](const std::string&) { return false; });
    NativeManager::showIntestitial();
    harness_.stepFrames(2);
    HouseAdView* ad = adOf(DesktopHost::kInterstitialName);
    ASSERT_NE(ad, nullptr);
    harness_.tap(engine::testing::Harness::centreOf(ad));
    // The link is listed although the browser reported failure, so openedLinks() records what was
    // handed over for opening and not what succeeded.
    EXPECT_EQ(host_->openedLinks(), std::vector<std::string>{kAdLink});
    EXPECT_NE(overlay(DesktopHost::kNoticeName), nullptr);
    EXPECT_NE(overlay(DesktopHost::kInterstitialName), nullptr) << "a tap on the ad does not close it";
    EXPECT_EQ(sceneTouches_, 0);
}

TEST_F(DesktopHostTest, WithoutAnAdTheCardsShowOurOwnCard)
{
    struct Case {
        const char* name;
        std::string list;
    };
    // The three lists fail in different ways: the file cannot be found, it parses but holds no ad,
    // or its JSON stops in the middle. All of them must end in the same card.
    const std::vector<Case> cases = {
        {"no list", harness_.writablePath() + "no_such_ads.json"},
        {"an empty list", writeList("empty_ads.json", R"({"ads": []})")},
        {"a broken list", writeList("broken_ads.json", R"({"ads": [)")},
    };
    const std::string review = Settings::getInstance()->getTitleReviewUrl();
    // An empty address would make the link comparison below prove little, so the test stops here
    // if the settings hold none.
    ASSERT_FALSE(review.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nend_module::NendNativeAdClient::setAdSource(c.list);
        NativeManager::showRectangle(NativeManager::bannerPosition(130), true);
        NativeManager::showIntestitial();
        harness_.stepFrames(2);
        for (const char* name : {DesktopHost::kBannerName, DesktopHost::kInterstitialName}) {
            HouseAdView* ad = adOf(name);
            ASSERT_NE(ad, nullptr);
            EXPECT_TRUE(ad->isShowingOwnCard());
            EXPECT_EQ(ad->getTitle(), HouseAdView::kOwnTitle);
            EXPECT_EQ(ad->getMark(), HouseAdView::kOwnMark);
            auto* image = dynamic_cast<nend_module::NendNativeSprite*>(ad->getChildByName(HouseAdView::kImageName));
            ASSERT_NE(image, nullptr);
            EXPECT_TRUE(image->isFilled());
        }
        // Our own card asks for a review: a tap opens the review page.
        const std::size_t before = host_->openedLinks().size();
        harness_.tap(engine::testing::Harness::centreOf(adOf(DesktopHost::kInterstitialName)));
        ASSERT_EQ(host_->openedLinks().size(), before + 1);
        EXPECT_EQ(host_->openedLinks().back(), review);
        // Both cards are closed before the next case, so that the following show requests open new
        // cards that read the new list.
        NativeManager::hideRectangle();
        harness_.tap(centreOf(DesktopHost::kInterstitialName, HouseAdCardLayer::kCloseName));
        EXPECT_EQ(overlay(DesktopHost::kInterstitialName), nullptr);
    }
}

TEST_F(DesktopHostTest, ACardGoneBeforeItsAdArrivesIsLeftAlone)
{
    // Each card asks for its ad at once; the answers come at the next frame, by when these
    // cards have been destroyed with the frame's autorelease pool.
    harness_.runningScene()->scheduleOnce(
        [](float) {
            NativeManager::showRectangle(NativeManager::bannerPosition(130), true);
            NativeManager::hideRectangle();
            NativeManager::showIntestitial();
            NativeManager::showIntestitial();
            NativeManager::showRectangle(NativeManager::bannerPosition(20), true);
            NativeManager::showAdstir();
            // The answer ends the video in the same callback that opened it, while its ad request
            // is still open. Of all the cards requested here, the banner at 20 is the one whose
            // title is checked once the answers are in.
            NativeManager::dispatchHostAnswer("adstir_callback_failed");
        },
        "open and close", 0);
    harness_.stepFrames(3);
    HouseAdView* ad = adOf(DesktopHost::kBannerName);
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(ad->getTitle(), kAdTitle);
    EXPECT_EQ(overlay(DesktopHost::kVideoName), nullptr);
    EXPECT_EQ(heard_, std::vector<std::string>{"adstir_callback_failed"});
}

TEST_F(DesktopHostTest, RewardedVideoAnswersOnceByHowItEnded)
{
    // Two seconds is the length the endings are measured against: 2.1 seconds runs past the end,
    // and 1.0 second leaves half of the video unwatched when the close control is tapped.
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
             harness_.tap(centreOf(DesktopHost::kVideoName, RewardedVideoLayer::kCloseName));
         },
         {"adstir_callback_failed"}},
        {"answered from outside (a script)",
         [] { NativeManager::dispatchHostAnswer("adstir_callback_failed"); },
         {"adstir_callback_failed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorded answers are shared by the cases, so they are emptied first and the
        // comparison at the end covers this video alone.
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
        // Three seconds is longer than the whole video. A timer that outlived a closed or answered
        // video would fire in this time and add a second answer.
        harness_.stepSeconds(3.0); // nothing more arrives
        EXPECT_EQ(heard_, c.heard);
    }
}

TEST_F(DesktopHostTest, RewardedVideoCountsDownToItsReward)
{
    host_->setVideoSeconds(3.0f);
    NativeManager::showAdstir();
    harness_.stepFrames(2);
    auto* video = dynamic_cast<RewardedVideoLayer*>(overlay(DesktopHost::kVideoName));
    ASSERT_NE(video, nullptr);
    auto* countdown = dynamic_cast<engine::Label*>(video->getChildByName(RewardedVideoLayer::kCountdownName));
    engine::Node* progress = video->getChildByName(RewardedVideoLayer::kProgressName);
    engine::Node* track = video->getChildByName("progress_track");
    ASSERT_NE(countdown, nullptr);
    ASSERT_NE(progress, nullptr);
    ASSERT_NE(track, nullptr);
    // Two frames have gone by and the text still reads 3, so the remaining time is not cut down to
    // a whole number. Just under three seconds left has to read as 3, not 2.
    EXPECT_EQ(countdown->getString(), "あと 3 秒でヒント獲得");

    harness_.stepSeconds(1.0);
    EXPECT_EQ(countdown->getString(), "あと 2 秒でヒント獲得");
    // The bar shows the time watched as a share of the track: one second of three is a third, two
    // are two thirds. The tolerance of 0.02 is 0.06 seconds of a three second video, which leaves
    // room for the frames stepped earlier.
    EXPECT_NEAR(progress->getContentSize().width / track->getContentSize().width, 1.0f / 3.0f, 0.02f);
    harness_.stepSeconds(1.0);
    EXPECT_EQ(countdown->getString(), "あと 1 秒でヒント獲得");
    EXPECT_NEAR(progress->getContentSize().width / track->getContentSize().width, 2.0f / 3.0f, 0.02f);

    std::vector<std::string> texts;
    // The texts are gathered from the whole video node because the mark and the title sit
    // somewhere below it. The search does not depend on how the layer is nested.
    collectTexts(video, texts);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "広告"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), kAdTitle), texts.end());
    EXPECT_TRUE(heard_.empty());
}

TEST_F(DesktopHostTest, HeadlessConfirmationTakesAQueuedAnswerOrWaits)
{
    // Queued answers are used first in, first out. The false goes to the first question and gives
    // confirm_negative, and the true goes to the second and gives confirm_positive.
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
    // No frame is stepped after this call, so an answer dispatched from outside reaches the
    // listeners at once and also clears the pending state. A queued answer waits for the next
    // frame instead.
    NativeManager::dispatchHostAnswer("confirm_positive");
    EXPECT_FALSE(host_->isConfirmPending());
    EXPECT_EQ(heard_, std::vector<std::string>{"confirm_positive"});
}

TEST_F(DesktopHostTest, ShareAndLinksGoToTheBrowserAsWebLinksOnly)
{
    // The text holds the characters that are awkward in a query: a line break, spaces, #, &, % and
    // characters outside ASCII, one of them an emoji of four UTF-8 bytes.
    const std::string text = "人物紹介「ミカ」\n#zanmo男 & 100% 🎉";
    NativeManager::shareTwitter(text, harness_.writablePath() + "screenshot.png", [] {});
    NativeManager::openURL("https://example.org/review?id=1");
    // This link and the two after it are neither http nor https. They must not show up in
    // openedLinks(), which is why five requests leave two links.
    NativeManager::openURL("file:///etc/passwd");
    NativeManager::openURL("javascript:alert(1)");
    NativeManager::openURL("xdg-open; rm -rf ~");

    const std::vector<std::string>& links = host_->openedLinks();
    ASSERT_EQ(links.size(), 2u);
    const std::string prefix = "https://twitter.com/intent/tweet?text=";
    // rfind with position 0 looks for a match at the very start, so the result 0 means that the
    // link begins with the prefix.
    ASSERT_EQ(links[0].rfind(prefix, 0), 0u) << links[0];
    std::string query = links[0].substr(prefix.size());
    // A raw & would end the text parameter and a raw # would start the fragment, so the rest of
    // the message would be lost. Decoding alone would not reveal this, because unescaped
    // characters pass through it unchanged.
    EXPECT_EQ(query.find_first_of(" \n&#"), std::string::npos) << "unescaped: " << query;
    int length = 0;
    // The decoded buffer is allocated by curl and has to be released with curl_free. Its length is
    // returned separately and used to build the string that must equal the shared text.
    char* decoded = curl_easy_unescape(nullptr, query.c_str(), static_cast<int>(query.size()), &length);
    EXPECT_EQ(std::string(decoded, static_cast<size_t>(length)), text);
    curl_free(decoded);
    EXPECT_EQ(links[1], "https://example.org/review?id=1");
}

TEST_F(DesktopHostTest, ALinkThatCannotBeOpenedSaysSoOnScreenForAFewSeconds)
{
    bool browserWorks = true;
    int browserCalls = 0;
    // The lambda holds references to the two locals, so changing browserWorks later switches the
    // outcome without installing another browser.
    host_->setBrowser([&](const std::string&) {
        ++browserCalls;
        return browserWorks;
    });
    const std::string review = "https://www.zanmo.example/share/net.talkmystery.zanmo";
    NativeManager::openURL(review);
    harness_.stepFrames();
    EXPECT_EQ(overlay(DesktopHost::kNoticeName), nullptr) << "the browser opened";

    browserWorks = false;
    NativeManager::openURL(review);
    harness_.stepFrames();
    engine::Node* notice = overlay(DesktopHost::kNoticeName);
    ASSERT_NE(notice, nullptr);
    auto* text = dynamic_cast<engine::Label*>(notice->getChildByName(NoticeLayer::kTextName));
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->getString().find("ブラウザを開けませんでした"), std::string::npos);
    EXPECT_NE(text->getString().find(review), std::string::npos);
    // It takes no touches: the game goes on under it.
    harness_.tap(engine::testing::Harness::centreOf(notice));
    EXPECT_EQ(sceneTouches_, 1);

    // Twice in a row: still one notice, and it stays its full time from the second.
    harness_.stepSeconds(3.0);
    NativeManager::openURL(review);
    harness_.stepFrames();
    EXPECT_EQ(host_->overlayRoot()->getChildrenCount(), 1u);
    harness_.stepSeconds(3.0);
    EXPECT_NE(overlay(DesktopHost::kNoticeName), nullptr);
    harness_.stepSeconds(1.5);
    EXPECT_EQ(overlay(DesktopHost::kNoticeName), nullptr);

    // A link refused before the browser is asked says nothing.
    NativeManager::openURL("file:///etc/passwd");
    harness_.stepFrames();
    EXPECT_EQ(overlay(DesktopHost::kNoticeName), nullptr);
    // The three calls are the one that worked and the two that failed. The file link was turned
    // down before it got that far.
    EXPECT_EQ(browserCalls, 3);
}

TEST_F(DesktopHostTest, NoLinkOpenerOnThePathIsAFailureToOpen)
{
    // SDL reports success on Linux even when xdg-open cannot be started.
    const char* saved = std::getenv("PATH");
    // The value is copied into a string because the pointer from getenv may no longer be valid
    // once setenv has changed the variable.
    const std::string path = saved ? saved : "";
    // The search path is reduced to the harness's writable folder and a folder below it that the
    // test does not create, so no link opener is found there.
    setenv("PATH", (harness_.writablePath() + ":" + harness_.writablePath() + "nowhere").c_str(), 1);
    // The result is kept in a variable so that PATH is put back before anything is checked. The
    // function is static and is called directly, without going through the installed host.
    const bool opened = DesktopHost::openInSystemBrowser("https://example.org/");
    setenv("PATH", path.c_str(), 1);
    EXPECT_FALSE(opened);
}

TEST_F(DesktopHostTest, AnalyticsAreAppendedAsJsonLines)
{
    NativeManager::sendScreen("top");
    NativeManager::sendEvent("ヒント", "ヒント見る", "最初の３回");
    // The name holds quotes and a line break. Written unescaped, the break would split the record
    // in two, and both the parsing and the count of three lines would fail.
    NativeManager::sendScreen("ステージ\"12\"\n");

    // The file is read while the host is still installed, so each record has to be on disk by the
    // time the call returns, not when the host is destroyed.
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
    // The true name and signature are found, so each refusal below comes from the one part that
    // was changed: the signature, the class or the method name.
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
    // The video is made short so that the two seconds stepped after the host is gone would include
    // its end, if anything were still counting.
    host_->setVideoSeconds(1.0f);
    NativeManager::showAdstir();
    harness_.stepFrames();
    ASSERT_NE(engine::Director::getInstance()->getNotificationNode(), nullptr);
    // An answer on its way to the next frame when the host goes.
    host_->queueConfirmAnswer(true);
    NativeManager::confirmMessage("戻りますか？", "はい", "いいえ");

    engine::HostBridge::setCurrent(nullptr);
    // The host was destroyed by the line above, so the pointer is cleared to keep it from
    // dangling. TearDown clears the bridge a second time without using it.
    host_ = nullptr;
    EXPECT_EQ(engine::Director::getInstance()->getNotificationNode(), nullptr);
    // This covers both answers that could still arrive: the queued confirmation, due on the next
    // frame, and the end of the one second video.
    harness_.stepSeconds(2.0);
    EXPECT_TRUE(heard_.empty());
    harness_.tap(Vec2{320, 568});
    // The overlays' touch handling must be gone with their nodes. A tap in the middle of the
    // screen, where the modal cards were, reaches the scene again.
    EXPECT_EQ(sceneTouches_, 1);
}

TEST_F(DesktopHostTest, NoTextOnTheOverlaysSaysPlaceholder)
{
    // The failing browser is what brings up the notice, the fourth overlay whose texts are read.
    host_->setBrowser([](const std::string&) { return false; });
    for (const std::string& list : {writeList("ads.json", kAdList), std::string("data/no_such_ads.json")}) {
        SCOPED_TRACE(list);
        nend_module::NendNativeAdClient::setAdSource(list);
        NativeManager::showRectangle(NativeManager::bannerPosition(130), true);
        NativeManager::showIntestitial();
        NativeManager::showAdstir();
        NativeManager::openURL("https://www.zanmo.example/");
        // While the list is read, and once it has answered.
        for (int frames : {0, 2}) {
            harness_.stepFrames(frames);
            std::vector<std::string> texts;
            collectTexts(host_->overlayRoot(), texts);
            // At least four children are the banner, the interstitial, the video and the notice.
            // The check guards against passing because an overlay, and its text, was absent.
            EXPECT_GE(host_->overlayRoot()->getChildrenCount(), 4u);
            EXPECT_FALSE(texts.empty());
            for (const std::string& text : texts) {
                std::string lower = text;
                // The cast to unsigned char is needed because the texts are UTF-8: tolower is
                // undefined for the negative values that such bytes have where char is signed.
                std::transform(lower.begin(), lower.end(), lower.begin(),
                               [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
                EXPECT_EQ(lower.find("placeholder"), std::string::npos) << text;
                EXPECT_EQ(text.find("プレースホルダー"), std::string::npos) << text;
            }
        }
        // The video is ended before the tap because it takes touches as well. The next list then
        // starts without the cards of this one.
        NativeManager::dispatchHostAnswer("adstir_callback_failed");
        NativeManager::hideRectangle();
        harness_.tap(centreOf(DesktopHost::kInterstitialName, HouseAdCardLayer::kCloseName));
    }
}

// At the full design size, to look at: the banner over a real dialog, the interstitial, the
// video card, our own card and the notice. The files land in the build folder.
class DesktopHostLookTest : public DesktopHostTest {
protected:
    DesktopHostLookTest() : DesktopHostTest(engine::testing::HarnessOptions()) {}
};

TEST_F(DesktopHostLookTest, CardsDrawForLooking)
{
    auto* dialog = ResultLayer::create(true, [] {});
    ASSERT_NE(dialog, nullptr);
    dialog->setPosition(Vec2{320, 568});
    // The lambda is called on the spot and returns the finished scene, so the dialog has its
    // parent before a frame is run.
    harness_.runScene([dialog] {
        auto* scene = engine::Scene::create();
        scene->addChild(dialog, 10, "dialog");
        return scene;
    }());
    harness_.stepFrames(2);
    // The test has not asked for a banner at this point. It is the dialog that brings it up, so
    // this also checks that the two work together.
    ASSERT_NE(adOf(DesktopHost::kBannerName), nullptr);
    // Just the writing of the file is checked here and below. Whether the picture looks right is
    // left to whoever opens it.
    EXPECT_TRUE(harness_.screenshot(TM_BINARY_DIR "/desktop_host_banner.png"));
    NativeManager::hideRectangle();

    NativeManager::showIntestitial();
    harness_.stepFrames(2);
    EXPECT_TRUE(harness_.screenshot(TM_BINARY_DIR "/desktop_host_interstitial.png"));
    harness_.tap(centreOf(DesktopHost::kInterstitialName, HouseAdCardLayer::kCloseName));

    NativeManager::showAdstir();
    harness_.stepSeconds(1.5);
    EXPECT_TRUE(harness_.screenshot(TM_BINARY_DIR "/desktop_host_video.png"));
    NativeManager::dispatchHostAnswer("adstir_callback_failed");

    // The list is switched after the earlier cards are closed, so the next interstitial finds no
    // ad and draws our own card, with the notice of the failed link above the same scene.
    nend_module::NendNativeAdClient::setAdSource("data/no_such_ads.json");
    NativeManager::showIntestitial();
    host_->setBrowser([](const std::string&) { return false; });
    NativeManager::openURL(Settings::getInstance()->getTitleReviewUrl());
    harness_.stepFrames(2);
    EXPECT_TRUE(harness_.screenshot(TM_BINARY_DIR "/desktop_host_own_card.png"));
}

} // namespace
