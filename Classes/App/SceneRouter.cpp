#include "App/SceneRouter.h"

#include "Scene/Play.h"
#include "engine/Log.h"

// The stage select screen is wired here once it exists.

engine::Scene* SceneRouter::createPlayScene(int stage)
{
    return Play::createScene(stage);
}

engine::Scene* SceneRouter::createStageSelectScene()
{
    engine::log("stage select screen is not built yet");
    return nullptr;
}
