/*
 * Sets up the game for a test, puts an overlay on screen and measures where its nodes landed.
 * SetUp creates the engine, resets the managers and installs the recording host, then ends in
 * loadGame, which restart also runs after it has swapped the engine. A test then calls show or
 * openStage, drives the harness, and reads edges in world coordinates, with y growing upwards.
 * TearDown takes the parts down again, with the engine last.
 */
#include "OverlayTestSupport.h"

#include <algorithm>
#include <filesystem>

#include "GameSession.h"
#include "AppInfo/AppInfo.h"
#include "Manager/GameManager.h"
#include "Manager/StageManager.h"
#include "Scene/Play.h"
#include "Scene/Title.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HostBridge.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

namespace overlaytest {

void OverlayFixture::SetUp()
{
    harness_.emplace();
    AppInfo::getInstance()->resetForTests();
    StageManager::getInstance()->resetForTests();
    auto host = std::make_unique<RecordingHost>();
    // Keep the raw pointer before the move empties `host`; callsTo reads through it until TearDown
    // takes the host off the bridge.
    host_ = host.get();
    engine::HostBridge::setCurrent(std::move(host));
    loadGame();
}

void OverlayFixture::TearDown()
{
    engine::HostBridge::setCurrent(nullptr);
    StageManager::getInstance()->resetForTests();
    // The managers let go of their nodes while the engine still exists.
    GameManager::getInstance()->resetForTests();
    harness_.reset();
}

void OverlayFixture::loadGame()
{
    GameManager::getInstance()->resetForTests();
    GameSession::addStartupSearchPaths();
    StageManager::getInstance()->initialize();
    GameManager::getInstance()->initialize();
}

// The recording host stays installed, so calls recorded before a restart are still listed after
// it.
void OverlayFixture::restart(engine::testing::HarnessOptions options)
{
    // The ad caches hold nodes of the engine that is going.
    GameManager::getInstance()->resetForTests();
    harness_.reset();
    harness_.emplace(std::move(options));
    loadGame();
}

engine::Scene* OverlayFixture::show(engine::Node* overlay)
{
    engine::Scene* scene = engine::Scene::create();
    engine::Button* below = engine::Button::create("image/play/bg_blue.png");
    below->setPosition(engine::Vec2{320, 568});
    below->setName("below");
    below->addTouchEventListener([this](engine::Ref*, engine::Button::TouchEventType type) {
        if (type == engine::Button::TouchEventType::ENDED) {
            ran_.push_back("below");
        }
    });
    scene->addChild(below);
    overlay->setPosition(320, 568);
    scene->addChild(overlay, 0, "overlay");
    harness_->runScene(scene);
    return scene;
}

engine::Scene* OverlayFixture::openStage(int stage)
{
    // The title runs first so that the gameplay scene has a scene beneath it on the stack.
    harness_->runScene(Title::createScene());
    engine::Director::getInstance()->pushScene(Play::createScene(stage));
    harness_->stepFrames(2);
    return harness_->runningScene();
}

float OverlayFixture::worldTop(const engine::Node* node)
{
    // The conversion includes scale: a node 100 high at scale 0.75, centred on y 568, has its top
    // at 605.5.
    return node->convertToWorldSpace(engine::Vec2{0, node->getContentSize().height}).y;
}

float OverlayFixture::worldBottom(const engine::Node* node)
{
    return node->convertToWorldSpace(engine::Vec2{0, 0}).y;
}

float OverlayFixture::worldLeft(const engine::Node* node)
{
    return node->convertToWorldSpace(engine::Vec2{0, 0}).x;
}

float OverlayFixture::worldRight(const engine::Node* node)
{
    return node->convertToWorldSpace(engine::Vec2{node->getContentSize().width, 0}).x;
}

engine::Vec2 OverlayFixture::worldCentre(const engine::Node* node)
{
    return engine::testing::Harness::centreOf(node);
}

bool OverlayFixture::shows(const engine::Node* node, const std::string& image)
{
    // The test is by texture address, so it relies on the cache handing out one texture per
    // picture. A picture that can't be loaded gives false.
    engine::Texture* texture = engine::TextureCache::getInstance()->addImage(image);
    if (auto* sprite = dynamic_cast<const engine::Sprite*>(node)) {
        return texture && sprite->getTexture() == texture;
    }
    return false;
}

std::string OverlayFixture::shotPath(const std::string& name)
{
    const std::filesystem::path dir = std::filesystem::path(TM_BINARY_DIR) / "overlay_shots";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

} // namespace overlaytest
