#include "Tools/SceneRouter.h"

#include "Scene/Play.h"
#include "Scene/StageSelect.h"

// The one place that knows which class makes each screen the router hands out.
void SceneRouter::registerGameScenes()
{
    setPlayFactory(&Play::createScene);
    setStageSelectFactory(&StageSelect::createScene);
}
