#include "SelectTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <utility>
#include <variant>

#include "GameSession.h"
#include "AppInfo/AppInfo.h"
#include "Manager/StageManager.h"
#include "ScriptPlayer.h"
#include "Scene/StageSelect.h"
#include "Scene/Title.h"
#include "Tools/SceneRouter.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HostBridge.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/StringUtils.h"
#include "engine/TextureCache.h"

namespace selecttest {

SelectGame::SelectGame(engine::testing::HarnessOptions options) : harness(std::move(options))
{
    engine::setLogToStderr(false);
    // The sink keeps a pointer to this object, which is why the destructor has to replace it
    // before the log member goes away.
    engine::setLogSink([this](engine::LogLevel, const std::string& line) { log.push_back(line); });
    host = GameSession::begin();
    // A player who has ticked "do not show again": the how-to dialog would cover every stage
    // these tests open.
    engine::KeyValueStore::shared().setBool("hideTutorialDialog", true);
}

// Members are destroyed after this body, so the session ends while the harness still exists.
SelectGame::~SelectGame()
{
    GameSession::end();
    engine::setLogSink({});
    engine::setLogToStderr(true);
}

StageSelect* SelectGame::openStageSelect()
{
    harness.runScene(Title::createScene());
    // Drops what start-up and the title sent, so screensSent() begins with the stage select's own.
    host->clear();
    engine::Scene* scene = StageSelect::createScene();
    auto* select = dynamic_cast<StageSelect*>(scene->getChildByName("main_layer"));
    if (!select) {
        return nullptr;
    }
    // Set before the scene is pushed, so no stage can open without it. openedScenes holds plain
    // pointers, which do not keep a scene alive.
    select->createPlayScene = [this](int stage) {
        openedStages.push_back(stage);
        engine::Scene* standIn = engine::Scene::create();
        standIn->setName(engine::format("stand_in_%d", stage));
        openedScenes.push_back(standIn);
        return standIn;
    };
    select->showAlert = [this](const std::string& message, const std::string& title) {
        alerts.emplace_back(message, title);
    };
    engine::Director::getInstance()->pushScene(scene);
    // The pushed scene is running only after a frame, and stageSelect() searches the running
    // scene.
    harness.stepFrames(1);
    return stageSelect();
}

StageSelect* SelectGame::stageSelect() const
{
    // Other scenes name their layer main_layer too, the title among them; the cast gives null for
    // those.
    return dynamic_cast<StageSelect*>(harness.find("main_layer"));
}

void SelectGame::storeState(int stage, int state)
{
    engine::KeyValueStore::shared().setInt(engine::format("StageState%d", stage), state);
}

bool SelectGame::shows(const engine::Node* node, const std::string& image)
{
    const auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    engine::Texture* texture = engine::TextureCache::getInstance()->addImage(image);
    // Compares texture pointers, relying on the cache to give the same texture for the same path.
    // A null node, or one that is not a sprite, counts as not showing the picture.
    return sprite && texture && sprite->getTexture() == texture;
}

std::vector<std::string> SelectGame::screensSent() const
{
    std::vector<std::string> names;
    for (const auto& call : host->callsTo("sendScreen")) {
        names.push_back(std::get<std::string>(call.args.at(0)));
    }
    return names;
}

bool SelectGame::logged(const std::string& text) const
{
    return std::any_of(log.begin(), log.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

std::vector<std::string> SelectGame::runScript(const std::string& steps)
{
    std::vector<ScriptPlayer::Step> parsed;
    std::string error;
    if (!ScriptPlayer::parse(steps, "steps", parsed, error)) {
        // A parse error is returned like a failed step, so an empty result means that the script
        // was read and passed.
        return {error};
    }
    ScriptPlayer player(std::move(parsed));
    // Far longer than any script here plays: a stuck one ends the test instead of hanging it.
    for (int frame = 0; !player.isFinished() && frame < 100000; ++frame) {
        // The script acts first and the game then runs one frame, both by the same frame length,
        // so their clocks keep together.
        player.update(engine::testing::Harness::kFrameSeconds);
        harness.stepFrames(1);
    }
    if (!player.isFinished()) {
        return {"the script never finished"};
    }
    return player.failures();
}

std::string screenshotPath(const std::string& name)
{
    const std::string folder = std::string(TM_BINARY_DIR) + "/screens/";
    // Does nothing if the folder is already there, so each test can ask for a path in any order.
    std::filesystem::create_directories(folder);
    return folder + name;
}

} // namespace selecttest
