#pragma once

#include <string>

#include "engine/ResolutionPolicy.h"
#include "engine/Size.h"

namespace engine {

// The application as the engine needs to know it: the names behind the writable directory,
// the installed resources and the HTTP user agent, and the design area it is laid out in. The
// application gives its own at start-up (Application::run, the test harness); the defaults
// name nothing.
struct AppIdentity {
    // Names "<exe>/../share/<name>/Resources", the user agent and, unless it has a name of its
    // own, the writable directory. "" stands for the executable's file name.
    std::string name;
    std::string version;
    // The design area; 0 × 0 means the frame's own size.
    Size designSize;
    ResolutionPolicy resolutionPolicy = ResolutionPolicy::ShowAll;
    // The environment variable that overrides the resource root; "" reads none.
    std::string resourceRootVariable;
    // A resource root tried after every other place (the tree a build was made from, so a
    // build kept outside it still finds its pictures); "" tries none.
    std::string lastResortResourceRoot;
    // The writable directory's folder under the user's data directory; "" takes the name.
    std::string writableDirectoryName;
    // The desktop window's title; "" shows the name.
    std::string displayName;
    // The window icon, a picture found through the resource root; "" has none.
    std::string iconPath;
    // Output pixels per design unit of the desktop window: the first window opens at the
    // preferred scale where the display has room for it, and no window is made smaller than
    // the minimum scale allows (unless the display itself is). 0 leaves the window to the
    // display (first run) or to the player (minimum).
    float preferredWindowScale = 0.0f;
    float minimumWindowScale = 0.0f;

    // The name, or the executable's file name when the identity has none.
    std::string resolvedName() const;
    // "name/version" ("name" without a version); "" for an unnamed identity, which sends none.
    std::string userAgent() const;

    // The identity in force. Main thread only.
    static const AppIdentity& current();
    static void setCurrent(AppIdentity identity);
};

} // namespace engine
