#include "Tools/SceneRouter.h"

#include "Scene/Play.h"

// The one place that knows which class makes each screen the router hands out. The stage
// select screen joins here once it exists.
void SceneRouter::registerGameScenes()
{
    setPlayFactory(&Play::createScene);
}
