#pragma once

#include "engine/ApplicationDelegate.h"

// The game's side of the application life cycle: configures the view and starts the splash.
class AppDelegate : public engine::ApplicationDelegate {
public:
    static constexpr const char* kViewName = "talk_mystery";
    static constexpr float kDesignWidth = 640.0f;
    static constexpr float kDesignHeight = 1136.0f;

    engine::ContextAttributes contextAttributes() const override;
    bool applicationDidFinishLaunching() override;
    // Only the frame loop stops and starts again; music is left as it is.
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
