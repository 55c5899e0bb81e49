#include "App/SceneRouter.h"

#include "engine/Log.h"

// The gameplay and stage select screens are wired here once they exist.

engine::Scene* SceneRouter::createPlayScene(int stage)
{
    engine::log("gameplay screen for stage %d is not built yet", stage);
    return nullptr;
}

engine::Scene* SceneRouter::createStageSelectScene()
{
    engine::log("stage select screen is not built yet");
    return nullptr;
}
