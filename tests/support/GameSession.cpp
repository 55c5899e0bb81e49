/*
 * Brings the game's shared managers to a known state for a test and clears them again afterwards.
 * begin() resets them first, then installs the host and the search paths, and only then
 * initializes them, so that loading finds both in place. The host it returns lives until end() or
 * the next begin() replaces it.
 */
#include "GameSession.h"

#include <algorithm>
#include <memory>

#include "AppInfo/AppInfo.h"
#include "Manager/GameManager.h"
#include "Manager/StageManager.h"
#include "RecordingHost.h"
#include "Tools/SceneRouter.h"
#include "engine/FileUtils.h"
#include "engine/HostBridge.h"

RecordingHost* GameSession::begin(bool loadContent)
{
    AppInfo::getInstance()->resetForTests();
    StageManager::getInstance()->resetForTests();
    GameManager::getInstance()->resetForTests();
    auto host = std::make_unique<RecordingHost>();
    // Taken before the move, which leaves host null.
    RecordingHost* installed = host.get();
    engine::HostBridge::setCurrent(std::move(host));
    addStartupSearchPaths();
    if (loadContent) {
        StageManager::getInstance()->initialize();
    }
    GameManager::getInstance()->initialize();
    SceneRouter::registerGameScenes();
    return installed;
}

void GameSession::end()
{
    engine::HostBridge::setCurrent(nullptr);
    StageManager::getInstance()->resetForTests();
    GameManager::getInstance()->resetForTests();
}

void GameSession::addStartupSearchPaths()
{
    engine::FileUtils& files = engine::FileUtils::getInstance();
    for (const char* folder : {"sound", "data", "font"}) {
        const auto& paths = files.getSearchPaths();
        // Keeps repeated sessions from adding a folder twice.
        if (std::find(paths.begin(), paths.end(), folder) == paths.end()) {
            files.addSearchPath(folder);
        }
    }
}
