#pragma once

#include "engine/ApplicationDelegate.h"

// The game's side of the application life cycle: configures the view and starts the splash.
class AppDelegate : public engine::ApplicationDelegate {
public:
    engine::ContextAttributes contextAttributes() const override;
    bool applicationDidFinishLaunching() override;
    // Only the frame loop stops and starts again; music is left as it is.
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // Cancels the app-master request, drops the ad caches and stops the music, so that nothing
    // the game holds outlives the engine.
    void applicationWillTerminate() override;
};
