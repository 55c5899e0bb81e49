#pragma once

#include <memory>

#include "engine/ApplicationDelegate.h"

class DesktopControls;

// The game's side of the application life cycle: configures the view and starts the splash.
class AppDelegate : public engine::ApplicationDelegate {
public:
    AppDelegate();
    ~AppDelegate() override;

    engine::ContextAttributes contextAttributes() const override;
    bool applicationDidFinishLaunching() override;
    // Only the frame loop stops and starts again; music is left as it is.
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // Cancels the app-master request, drops the ad caches and stops the music, so that nothing
    // the game holds outlives the engine.
    void applicationWillTerminate() override;

private:
    // The keys and the mouse of a computer, from launch to terminate.
    std::unique_ptr<DesktopControls> controls;
};
