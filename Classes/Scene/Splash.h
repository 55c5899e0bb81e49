#pragma once

#include "engine/Layer.h"
#include "engine/Scene.h"

// The first screen: the splash picture while the app master is fetched. When the request has
// ended the stage content and settings load and the title replaces it.
class Splash : public engine::Layer {
public:
    static engine::Scene* createScene();
    static Splash* create();
    bool init() override;

private:
    Splash() = default;
    // What the app-master request's completion does: load, then show the title.
    static void finishLoading();
};
