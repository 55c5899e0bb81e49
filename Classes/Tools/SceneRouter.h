#pragma once

namespace engine {
class Scene;
}

// Where the screens that lead to other screens get those screens from, without knowing them:
// the title asks for the gameplay or the stage select, the tutorial for the stage select.
// The scenes' own factories are registered at start-up; until a screen is registered asking
// for it gives null, and the caller then stays where it is.
class SceneRouter {
public:
    using PlayFactory = engine::Scene* (*)(int stage);
    using SceneFactory = engine::Scene* (*)();

    // Registers every scene the game has. Defined beside the scenes (Scene/GameScenes.cpp);
    // called by AppDelegate at start-up and by the tests that open scenes without it.
    static void registerGameScenes();

    static void setPlayFactory(PlayFactory factory);
    static void setStageSelectFactory(SceneFactory factory);

    // The gameplay scene for `stage`, or null.
    static engine::Scene* createPlayScene(int stage);
    // The stage select scene, or null.
    static engine::Scene* createStageSelectScene();

    SceneRouter() = delete;
};
