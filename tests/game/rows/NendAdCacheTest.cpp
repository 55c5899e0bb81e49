/*
 * Tests the ad cache in GameManager: getNendAd returns one node per key and position,
 * getNendclient one client per key, and a cached node outlives the scene that showed it. Creating
 * a node starts its load through the shared client, but its texts and picture arrive only as
 * frames are stepped, so the tests look at it before and after stepFrames. The exact load counts
 * rely on the fixture resetting GameManager around each test.
 */
#include <set>
#include <string>

#include "Ad/NendAd.h"
#include "Manager/GameManager.h"
#include "RowsFixture.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "nend_module/NendNativeAdClient.h"
#include "nend_module/NendNativeLabel.h"
#include "nend_module/NendNativeSprite.h"

namespace {

using rowstest::RowsTest;

constexpr const char* kStageSelectKey = "b7e2a9d40c6f13b8e5d2a7c09f4b16e3d8a0c2f7";
constexpr const char* kProfileKey = "5c0e9d2b7a4f18e3c6d0b5a29e7f4c13d8b60a2e";

// Null when no child has this name or the child is not a label.
engine::Label* label(NendAd* node, const std::string& name)
{
    return dynamic_cast<engine::Label*>(node->getChildByName(name));
}

// The position is part of the child's name: position 2 looks for NendNativeAdImageSprite2.
nend_module::NendNativeSprite* image(NendAd* node, int position)
{
    return dynamic_cast<nend_module::NendNativeSprite*>(
        node->getChildByName("NendNativeAdImageSprite" + std::to_string(position)));
}

using NendAdCacheTest = RowsTest;

TEST_F(NendAdCacheTest, OneNodePerPlacementAndPositionLoadedOnce)
{
    GameManager* game = GameManager::getInstance();
    // What the stage select scene asks for, twice over.
    NendAd* first[3];
    for (int p = 0; p < 3; ++p) {
        first[p] = game->getNendAd(kStageSelectKey, "731204", p);
        ASSERT_NE(first[p], nullptr);
        EXPECT_NE(image(first[p], p), nullptr);
    }
    nend_module::NendNativeAdClient* client = game->getNendclient(kStageSelectKey, "731204");
    EXPECT_EQ(first[0]->client, client);
    // The count belongs to the client, so the three nodes add up. No frame has run yet, so it
    // counts requests made, not answers received.
    EXPECT_EQ(client->getLoadCount(), 3);
    EXPECT_NE(first[0], first[1]);
    EXPECT_NE(first[1], first[2]);
    harness_.stepFrames(2);
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(game->getNendAd(kStageSelectKey, "731204", p), first[p]);
        // The cache's own reference, and nobody else's.
        EXPECT_EQ(first[p]->getReferenceCount(), 1u);
    }
    // The second round of getNendAd calls came from the cache and started no load.
    EXPECT_EQ(client->getLoadCount(), 3);

    // The three loads through one client show three different ads.
    std::set<std::string> titles;
    for (int p = 0; p < 3; ++p) {
        titles.insert(label(first[p], "NendNativeAdShortTextLabel" + std::to_string(p))->getString());
    }
    EXPECT_EQ(titles.size(), 3u);
    // Three different titles could still include one blank, which would mean a node that was never
    // filled.
    EXPECT_EQ(titles.count(""), 0u);

    // Another placement has nodes and a client of its own.
    NendAd* profile = game->getNendAd(kProfileKey, "731205", 0);
    EXPECT_NE(profile, first[0]);
    EXPECT_NE(profile->client, client);
}

TEST_F(NendAdCacheTest, FirstSpotIdOfAKeyWins)
{
    GameManager* game = GameManager::getInstance();
    nend_module::NendNativeAdClient* client = game->getNendclient(kProfileKey, "100001");
    ASSERT_NE(client, nullptr);
    // The client is looked up by key alone: the second spot id is ignored and the client keeps
    // 100001.
    EXPECT_EQ(game->getNendclient(kProfileKey, "200002"), client);
    EXPECT_EQ(client->getSpotId(), "100001");
    EXPECT_EQ(client->getApiKey(), kProfileKey);
    // A node asked for with yet another spot id shares the same client.
    EXPECT_EQ(game->getNendAd(kProfileKey, "300003", 0)->client, client);
    // The same spot id under another key gives another client, so the spot id plays no part in the
    // lookup.
    EXPECT_NE(game->getNendclient(kStageSelectKey, "100001"), client);
}

TEST_F(NendAdCacheTest, NodeLaysOutItsThreeChildrenAndIsFilledByTheKit)
{
    NendAd* node = GameManager::getInstance()->getNendAd(kProfileKey, "731205", 0);
    EXPECT_EQ(node->getContentSize(), (engine::Size{600, 400}));
    EXPECT_EQ(node->getAnchorPoint(), (engine::Vec2{0.5f, 0.5f}));
    EXPECT_FALSE(node->isIgnoreAnchorPointForPosition());

    ASSERT_GE(node->getChildrenCount(), 3u);
    auto* sprite = image(node, 0);
    auto* pr = dynamic_cast<nend_module::NendNativeLabel*>(label(node, "NendNativeAdPrLabel0"));
    auto* title = dynamic_cast<nend_module::NendNativeLabel*>(label(node, "NendNativeAdShortTextLabel0"));
    // Each cast gives null for a child that is missing or of another type, so this must hold
    // before the pointers are used.
    ASSERT_TRUE(sprite && pr && title);
    EXPECT_EQ(node->getChildren()[0], sprite);
    EXPECT_EQ(node->getChildren()[1], pr);
    EXPECT_EQ(node->getChildren()[2], title);
    EXPECT_EQ(sprite->getContentSize(), (engine::Size{600, 400}));
    EXPECT_EQ(sprite->getPosition(), (engine::Vec2{300, 200}));
    EXPECT_EQ(pr->getDimensions(), (engine::Size{600, 100}));
    // Taken as the label's middle, y 350 with a height of 100 covers 300 to 400, the top quarter
    // of the box.
    EXPECT_EQ(pr->getPosition(), (engine::Vec2{300, 350}));
    EXPECT_EQ(pr->getHorizontalAlignment(), engine::TextHAlignment::LEFT);
    EXPECT_EQ(pr->getVerticalAlignment(), engine::TextVAlignment::TOP);
    EXPECT_EQ(title->getDimensions(), (engine::Size{600, 400}));
    EXPECT_EQ(title->getPosition(), (engine::Vec2{300, 200}));
    EXPECT_EQ(title->getVerticalAlignment(), engine::TextVAlignment::BOTTOM);
    // Both labels start black, 48 in size and empty; the kit fills in the text once the load is
    // answered.
    for (engine::Label* l : {static_cast<engine::Label*>(pr), static_cast<engine::Label*>(title)}) {
        EXPECT_EQ(l->getTextColor(), (engine::Color4B{0, 0, 0, 255}));
        EXPECT_FLOAT_EQ(l->getSystemFontSize(), 48.0f);
        EXPECT_EQ(l->getString(), "");
    }
    EXPECT_FALSE(sprite->isFilled());

    harness_.stepFrames(2);
    EXPECT_TRUE(pr->getString() == "広告" || pr->getString() == "PR");
    // Only this node has loaded through the client, so the client's current text is the one the
    // node must show.
    EXPECT_EQ(title->getString(), node->client->getShortText());
    EXPECT_TRUE(sprite->isFilled());
    EXPECT_EQ(sprite->getContentSize(), (engine::Size{600, 400})); // the picture fits the box
}

TEST_F(NendAdCacheTest, FailedLoadStaysBlankForGood)
{
    // Set before the node exists, because getNendAd starts the node's only load.
    nend_module::NendNativeAdClient::setAdSource("data/no_such_house_ads.json");
    GameManager* game = GameManager::getInstance();
    NendAd* node = game->getNendAd(kProfileKey, "731205", 0);
    harness_.stepFrames(30);
    // A node whose load failed stays in the cache, so asking again returns it and does not load a
    // second time.
    EXPECT_EQ(game->getNendAd(kProfileKey, "731205", 0), node);
    EXPECT_EQ(node->client->getLoadCount(), 1);
    // Nothing pending means the load was answered with a failure, not that it is still waiting.
    EXPECT_EQ(node->client->getPendingLoadCount(), 0);
    EXPECT_EQ(label(node, "NendNativeAdPrLabel0")->getString(), "");
    EXPECT_EQ(label(node, "NendNativeAdShortTextLabel0")->getString(), "");
    EXPECT_FALSE(image(node, 0)->isFilled());
    // Even once a source exists, a cached node never asks again.
    nend_module::NendNativeAdClient::setAdSource("data/house_ads.json");
    harness_.stepFrames(30);
    EXPECT_EQ(node->client->getLoadCount(), 1);
    EXPECT_EQ(label(node, "NendNativeAdShortTextLabel0")->getString(), "");
}

TEST_F(NendAdCacheTest, NodeOutlivesTheScreenThatShowedItAndStillOpensItsLink)
{
    NendAd* node = GameManager::getInstance()->getNendAd(kProfileKey, "731205", 0);
    // The scene now holds a reference beside the cache's.
    scene_->addChild(node);
    node->setPosition(320, 568);
    harness_.stepFrames(2);
    const std::string link = node->client->getLink();
    ASSERT_FALSE(link.empty());

    // The screen goes; the cached node stays, without a parent.
    harness_.runScene(engine::Scene::create());
    harness_.stepFrames(1);
    EXPECT_EQ(node->getParent(), nullptr);
    // The old scene gave up its reference, which leaves the cache's.
    EXPECT_EQ(node->getReferenceCount(), 1u);

    engine::Scene* next = harness_.runningScene();
    next->addChild(node);
    // The node is 400 high and anchored at its middle, so it now spans y 100 to 500: a tap at 568
    // misses it and one at 300 hits.
    node->setPosition(320, 300);
    harness_.stepFrames(1);
    harness_.tap({320, 568}); // where it was: nothing there now
    EXPECT_TRUE(openedLinks().empty());
    harness_.tap({320, 300});
    EXPECT_EQ(openedLinks(), std::vector<std::string>{link});
    // Leaves the cache as the node's owner again before the fixture resets it.
    node->removeFromParent();
}

} // namespace
