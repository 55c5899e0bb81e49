#pragma once

#include "engine/Scene.h"

// The scenes the title's start button leads to, kept behind two functions so that the title
// does not depend on the gameplay and stage select screens directly. Each returns null while
// that screen is not part of the build; the start button then does nothing.
class SceneRouter {
public:
    // Play::createScene(stage).
    static engine::Scene* createPlayScene(int stage);
    // StageSelect::createScene().
    static engine::Scene* createStageSelectScene();

    SceneRouter() = delete;
};
