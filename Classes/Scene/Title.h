#pragma once

#include "Tools/DesktopActions.h"
#include "engine/LayerColor.h"
#include "engine/Scene.h"

// The root screen: the title artwork, start, sound on/off, review and recommended apps.
class Title : public engine::LayerColor, public DesktopActions {
public:
    static engine::Scene* createScene();
    static Title* create();
    bool init() override;
    // Reports the "top" screen each time the title becomes the running scene.
    void onEnter() override;

    // Enter presses start; the title has no back.
    bool advance() override;
    bool goBack() override { return false; }

private:
    Title() = default;
};
