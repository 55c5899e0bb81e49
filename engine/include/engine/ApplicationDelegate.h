#pragma once

#include <memory>

#include "engine/RenderView.h"

namespace engine {

// The game's side of the application life cycle. Every call comes on the main thread.
class ApplicationDelegate {
public:
    ApplicationDelegate() = default;
    virtual ~ApplicationDelegate() = default;
    ApplicationDelegate(const ApplicationDelegate&) = delete;
    ApplicationDelegate& operator=(const ApplicationDelegate&) = delete;

    // The buffer sizes wanted for the view, asked once before launch.
    virtual ContextAttributes contextAttributes() const { return {}; }
    // The engine is up: make the render view if the director has none, then run the first
    // scene. Returning false ends the application.
    virtual bool applicationDidFinishLaunching() = 0;
    // The window was minimised or lost focus (the phone's app went to the background).
    virtual void applicationDidEnterBackground() = 0;
    // The window is back.
    virtual void applicationWillEnterForeground() = 0;
    // The application ends. The director, its scenes and scheduler, the HTTP client and SDL
    // still run: release here whatever must not outlive them. Called once, after the launch.
    virtual void applicationWillTerminate() {}

    // Expires with the delegate, for callers that keep it for later (the test harness).
    std::weak_ptr<const void> lifetime() const { return lifetime_; }

private:
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

} // namespace engine
