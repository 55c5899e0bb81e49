#pragma once

#include "engine/RenderView.h"

namespace engine {

// The game's side of the application life cycle. Every call comes on the main thread.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    // The buffer sizes wanted for the view, asked once before launch.
    virtual ContextAttributes contextAttributes() const { return {}; }
    // The engine is up: make the render view if the director has none, then run the first
    // scene. Returning false ends the application.
    virtual bool applicationDidFinishLaunching() = 0;
    // The window was minimised or lost focus (the phone's app went to the background).
    virtual void applicationDidEnterBackground() = 0;
    // The window is back.
    virtual void applicationWillEnterForeground() = 0;
};

} // namespace engine
