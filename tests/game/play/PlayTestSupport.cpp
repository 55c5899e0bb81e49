/*
 * Drives the real game scenes through a test harness, so tests can open a stage, read its chat,
 * enter reasoning and look at what is drawn. SetUp has to run before a stage is opened, since it
 * starts the session and stores the flag that keeps the how-to dialog away. The helpers look the
 * stage up anew through play() and aim taps at positions measured from live nodes, so they follow
 * the layout as the chat scrolls.
 */
#include "PlayTestSupport.h"

#include <algorithm>

#include "AppInfo/AppInfo.h"
#include "GameSession.h"
#include "Layer/Talk.h"
#include "Manager/GameManager.h"
#include "Manager/StageManager.h"
#include "Scene/Play.h"
#include "Scene/Title.h"
#include "Tools/SceneRouter.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HostBridge.h"
#include "engine/KeyValueStore.h"
#include "engine/Scale9Sprite.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

namespace playtest {

void PlayFixture::SetUp()
{
    host_ = GameSession::begin();
    // A player who has ticked "do not show again": the how-to dialog would cover every stage.
    // Its own tests clear this.
    engine::KeyValueStore::shared().setBool("hideTutorialDialog", true);
}

void PlayFixture::TearDown()
{
    GameSession::end();
}

Play* PlayFixture::openStage(int stage)
{
    // The title runs first so that the pushed stage has a scene beneath it.
    harness_.runScene(Title::createScene());
    engine::Director::getInstance()->pushScene(Play::createScene(stage));
    harness_.stepFrames(2);
    return play();
}

Play* PlayFixture::play() const
{
    // Other scenes also name their root "main_layer", so the cast gives null whenever the scene
    // showing isn't a stage.
    return dynamic_cast<Play*>(harness_.find("main_layer"));
}

float PlayFixture::worldTop(const engine::Node* node)
{
    return node->convertToWorldSpace(engine::Vec2{0, node->getContentSize().height}).y;
}

float PlayFixture::worldBottom(const engine::Node* node)
{
    return node->convertToWorldSpace(engine::Vec2{0, 0}).y;
}

engine::Vec2 PlayFixture::worldCentre(const engine::Node* node)
{
    return engine::testing::Harness::centreOf(node);
}

engine::Vec2 PlayFixture::emptyChatPoint() const
{
    const engine::ScrollView* view = play()->getScrollView();
    return engine::Vec2{5, (worldBottom(view) + worldTop(view)) / 2};
}

void PlayFixture::readAll()
{
    // A tap that adds no row means the chat is finished; the limit of 200 taps keeps a chat that
    // never settles from hanging the test.
    for (int guard = 0; guard < 200; ++guard) {
        const int before = play()->getTalkCount();
        harness_.tap(emptyChatPoint());
        if (play()->getTalkCount() == before) {
            return;
        }
    }
}

void PlayFixture::startReasoning()
{
    harness_.tap(worldCentre(play()->getStartButton()));
    harness_.stepFrames(1);
    // A fatal assertion here leaves only this helper, so callers that must stop as well wrap the
    // call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(harness_.tapNode("main_layer/start_reasoning/popup_bg/start_button"));
    harness_.stepFrames(1);
    ASSERT_EQ(play()->getPart(), Play::REASONING_PART);
}

Talk* PlayFixture::visibleTextRow(int skip) const
{
    const engine::ScrollView* view = play()->getScrollView();
    const float top = worldTop(view);
    const float bottom = worldBottom(view) + 140; // clear of the bottom button
    for (Talk* row : play()->getTalks()) {
        engine::Node* bubble = row->getChildByName("talk_bg");
        if (row->kind != Talk::TEXT || !bubble || row->charaId == Talk::kNeverSelectedCharaId) {
            continue;
        }
        // `skip` drops only when a row passes both bounds, because && stops early. With skip 2,
        // the first two fitting rows take it to 0 and the third is returned.
        if (worldTop(bubble) <= top && worldBottom(bubble) >= bottom && skip-- == 0) {
            return row;
        }
    }
    return nullptr;
}

bool PlayFixture::shows(const engine::Node* node, const std::string& image)
{
    // Comparing pointers relies on the cache handing out one texture per image name. A null
    // texture never matches, not even a sprite that has none.
    engine::Texture* texture = engine::TextureCache::getInstance()->addImage(image);
    if (auto* nine = dynamic_cast<const engine::Scale9Sprite*>(node)) {
        return texture && nine->getTexture() == texture;
    }
    if (auto* sprite = dynamic_cast<const engine::Sprite*>(node)) {
        return texture && sprite->getTexture() == texture;
    }
    return false;
}

} // namespace playtest
