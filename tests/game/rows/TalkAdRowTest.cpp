#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "Ad/NendAd.h"
#include "Layer/Talk.h"
#include "LoopbackHttpServer.h"
#include "Manager/GameManager.h"
#include "RowsFixture.h"
#include "engine/AutoreleasePool.h"
#include "engine/Label.h"
#include "engine/Scale9Sprite.h"
#include "engine/ScrollView.h"
#include "nend_module/NendNativeAdBinder.h"
#include "nend_module/NendNativeAdClient.h"
#include "nend_module/NendNativeAdLog.h"

namespace {

using rowstest::RowsTest;

const std::set<std::string> kHouseTitles = {
    "File 2の謎もあなたを待っています",
    "人物紹介をもっと詳しく：公式サイト",
    "レビューで新ステージを応援しよう",
    "ダメ男シリーズの新作を準備中",
};

engine::Label* labelNamed(Talk* row, const std::string& name)
{
    return dynamic_cast<engine::Label*>(row->getChildByName(name));
}

using TalkAdRowTest = RowsTest;

TEST_F(TalkAdRowTest, AdBubbleIs80HighAndItsMarkMovesOntoTheIconOnceLoaded)
{
    Talk* row = Talk::createWithAd();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->kind, Talk::AD);
    EXPECT_EQ(row->talkId, Talk::kNoTalkId);
    ASSERT_TRUE(row->adClient && row->adBinder);
    EXPECT_EQ(row->adBinder->getPrText_Name(), "NendNativeAdPrLabel");
    EXPECT_EQ(row->adBinder->getShortTitle_Name(), "NendNativeAdShortTextLabel");
    EXPECT_EQ(row->adClient->getApiKey(), "8d1b6f0c3e9a27d4f5b0c8e61a3d9f27b4e0c5a1");
    EXPECT_FLOAT_EQ(row->getContentSize().width, 640.0f);
    EXPECT_FLOAT_EQ(row->getContentSize().height, 80.0f);

    ASSERT_EQ(row->getChildrenCount(), 5u);
    const auto& children = row->getChildren();
    auto* bubble = dynamic_cast<engine::Scale9Sprite*>(children[2]);
    engine::Label* text = labelNamed(row, "NendNativeAdShortTextLabel");
    engine::Label* mark = labelNamed(row, "NendNativeAdPrLabel");
    ASSERT_TRUE(bubble && text && mark);
    EXPECT_EQ(children[3], text);
    EXPECT_EQ(children[4], mark);
    EXPECT_EQ(bubble->getTexture(), texture("image/play/hukidashi_white01.png"));
    EXPECT_EQ(bubble->getContentSize(), (engine::Size{470, 80}));
    EXPECT_EQ(bubble->getPosition(), (engine::Vec2{345, 40}));
    EXPECT_EQ(children[0]->getPosition(), (engine::Vec2{45, 45}));
    EXPECT_FLOAT_EQ(children[0]->getScale(), 70.0f / 130.0f);
    EXPECT_EQ(children[1]->getPosition(), (engine::Vec2{45 + 65, 80 - 14}));
    // Its 450-wide place is centred on the bubble.
    EXPECT_EQ(text->getPosition(), (engine::Vec2{345 - 225, 40}));
    EXPECT_EQ(text->getAnchorPoint(), (engine::Vec2{0, 0.5f}));
    EXPECT_FLOAT_EQ(text->getWidth(), 450.0f);
    EXPECT_EQ(text->getTextColor(), (engine::Color4B{0, 0, 0, 255}));
    EXPECT_EQ(mark->getTextColor(), (engine::Color4B{255, 255, 255, 255}));
    EXPECT_FLOAT_EQ(mark->getSystemFontSize(), 20.0f);
    EXPECT_EQ(mark->getPosition(), (engine::Vec2{320, 40}));
    EXPECT_EQ(text->getString(), "");

    show(row);
    // Never filled inside the factory: the answer comes with a later frame.
    EXPECT_EQ(row->adClient->getPendingLoadCount(), 1);
    harness_.stepFrames(2);
    EXPECT_EQ(row->adClient->getPendingLoadCount(), 0);
    EXPECT_TRUE(kHouseTitles.count(text->getString())) << text->getString();
    EXPECT_TRUE(mark->getString() == "広告" || mark->getString() == "PR") << mark->getString();
    EXPECT_EQ(mark->getPosition(), (engine::Vec2{45, 45}));
    EXPECT_FLOAT_EQ(row->getContentSize().height, 80.0f);
    EXPECT_FALSE(logged("nend failed"));
}

// The bubble is 80 high whatever the ad: a packaged title must stay on one line of the 450-wide
// text box, or it fills the bubble edge to edge.
TEST_F(TalkAdRowTest, EveryPackagedTitleFitsTheBubbleOnOneLine)
{
    engine::Label* oneLine = engine::Label::createWithSystemFont("あ", "", 26);
    const float lineHeight = oneLine->getContentSize().height;
    std::set<std::string> seen;
    // The kit serves the list's ads in turn, so as many rows as titles show each of them once.
    for (std::size_t i = 0; i < kHouseTitles.size(); ++i) {
        Talk* row = Talk::createWithAd();
        show(row, {320, 100.0f + 90.0f * static_cast<float>(i)});
        harness_.stepFrames(2);
        engine::Label* text = labelNamed(row, "NendNativeAdShortTextLabel");
        seen.insert(text->getString());
        EXPECT_LT(text->getContentSize().height, 1.5f * lineHeight) << text->getString();
    }
    EXPECT_EQ(seen, kHouseTitles);
}

TEST_F(TalkAdRowTest, FailedLoadLogsAndLeavesTheEmptyBubble)
{
    nend_module::NendNativeAdClient::setAdSource("data/no_such_house_ads.json");
    Talk* row = Talk::createWithAd();
    show(row);
    harness_.stepFrames(30);
    EXPECT_TRUE(logged("nend failed"));
    EXPECT_EQ(labelNamed(row, "NendNativeAdShortTextLabel")->getString(), "");
    EXPECT_EQ(labelNamed(row, "NendNativeAdPrLabel")->getString(), "");
    EXPECT_EQ(labelNamed(row, "NendNativeAdPrLabel")->getPosition(), (engine::Vec2{320, 40}));
    EXPECT_FLOAT_EQ(row->getContentSize().height, 80.0f);
    EXPECT_EQ(row->adClient->getLoadCount(), 1); // no retry
    harness_.tap({320, 568});
    EXPECT_TRUE(openedLinks().empty());
}

TEST_F(TalkAdRowTest, TapOnALoadedAdOpensItsLinkThroughTheHostButADragDoesNot)
{
    Talk* row = Talk::createWithAd();
    show(row);
    harness_.stepFrames(2);
    const std::string link = row->adClient->getLink();
    ASSERT_FALSE(link.empty());

    harness_.drag({300, 560}, {300, 700}, 0.3);
    EXPECT_TRUE(openedLinks().empty());
    harness_.tap({100, 650}); // above the row (528 to 608)
    EXPECT_TRUE(openedLinks().empty());

    harness_.tap({400, 560});
    EXPECT_EQ(openedLinks(), std::vector<std::string>{link});
}

// In the chat the row scrolls under the header: the part the scroll view clips away is not
// the ad's to take.
TEST_F(TalkAdRowTest, ClippedPartOfTheRowOpensNothing)
{
    auto* scroll = engine::ScrollView::create();
    scroll->setAnchorPoint({0, 0});
    scroll->setPosition(0, 400);
    scroll->setContentSize({640, 200}); // shows y 400 to 600
    scroll->setInnerContainerSize({640, 200});
    Talk* row = Talk::createWithAd();
    row->setPosition(320, 190); // spans 550 to 630 on screen
    scroll->addChild(row);
    show(scroll, {0, 400});
    harness_.stepFrames(2);
    ASSERT_FALSE(row->adClient->getLink().empty());

    harness_.tap({400, 615});
    EXPECT_TRUE(openedLinks().empty());
    harness_.tap({400, 570});
    EXPECT_EQ(openedLinks().size(), 1u);
}

// The load's answer must never reach a row (or a cached ad node) that has gone. Run under
// AddressSanitizer: a stray callback shows up there as a use after free.
TEST_F(TalkAdRowTest, RowDestroyedBeforeTheAnswerNeverHearsIt)
{
    testsupport::LoopbackHttpServer server;
    ASSERT_NE(server.port(), 0);
    auto slow = testsupport::LoopbackHttpServer::Route::answer(
        200, R"({"ads": [{"pr_text": "PR", "short_text": "遅い広告", "link": "https://ads.example/"}]})");
    slow.delay = std::chrono::milliseconds(200);
    server.route("/ads.json", slow);

    for (const std::string& source : {std::string("data/house_ads.json"), server.url("/ads.json")}) {
        SCOPED_TRACE(source);
        nend_module::NendNativeAdClient::setAdSource(source);
        log_.clear();
        const bool remote = source != "data/house_ads.json";
        Talk* row = Talk::createWithAd();
        nend_module::NendNativeAdLog::setNativeLogLevel(nend_module::NendNativeAdLog::kDebug);
        show(row);
        ASSERT_EQ(row->getReferenceCount(), 1u); // the scene's: removing it destroys it
        ASSERT_EQ(row->adClient->getPendingLoadCount(), 1);
        if (remote) {
            // The request is on the wire when the row goes.
            ASSERT_TRUE(server.waitForRequests("/ads.json", 1, std::chrono::seconds(5)));
        }
        row->removeFromParent();
        if (remote) {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        }
        harness_.stepFrames(5);
        EXPECT_FALSE(logged("nend failed"));
        EXPECT_FALSE(logged("loaded"));
    }

    // A cached node's client outlives the node: the node's own answer must still be dropped.
    nend_module::NendNativeAdClient::setAdSource("data/house_ads.json");
    NendAd* node = NendAd::create(
        GameManager::getInstance()->getNendclient("b7e2a9d40c6f13b8e5d2a7c09f4b16e3d8a0c2f7", "731204"), 0);
    ASSERT_NE(node, nullptr);
    nend_module::NendNativeAdLog::setNativeLogLevel(nend_module::NendNativeAdLog::kDebug);
    nend_module::NendNativeAdClient* client = node->client;
    node->release();
    harness_.stepFrames(3);
    EXPECT_EQ(client->getPendingLoadCount(), 0);
    EXPECT_TRUE(logged("loaded"));
}

} // namespace
