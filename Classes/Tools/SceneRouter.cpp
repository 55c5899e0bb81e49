/*
 * Holds one factory per screen in file-wide pointers, so a caller gets a scene without including
 * the screen that builds it. Register the factories first: until then a create call logs and
 * returns null, which callers must handle.
 */
#include "Tools/SceneRouter.h"

#include "engine/Log.h"

namespace {

SceneRouter::PlayFactory playFactory = nullptr;
SceneRouter::SceneFactory stageSelectFactory = nullptr;

} // namespace

void SceneRouter::setPlayFactory(PlayFactory factory)
{
    playFactory = factory;
}

void SceneRouter::setStageSelectFactory(SceneFactory factory)
{
    stageSelectFactory = factory;
}

engine::Scene* SceneRouter::createPlayScene(int stage)
{
    if (!playFactory) {
        engine::log("no gameplay screen registered");
        return nullptr;
    }
    return playFactory(stage);
}

engine::Scene* SceneRouter::createStageSelectScene()
{
    if (!stageSelectFactory) {
        engine::log("no stage select screen registered");
        return nullptr;
    }
    return stageSelectFactory();
}
