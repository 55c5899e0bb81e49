#pragma once

#include "engine/AppIdentity.h"

// The game as the engine has to know it, given at start-up by the hosts (desktop main, JNI
// entry) and by the game's tests.
struct GameOptions {
    // The view's name, the writable directory's and the installed data directory's.
    static constexpr const char* kName = "talk_mystery";
    static constexpr float kDesignWidth = 640.0f;
    static constexpr float kDesignHeight = 1136.0f;
    // Names the resource root for players and tests.
    static constexpr const char* kResourceRootVariable = "TM_RESOURCES";

    // The build's version, the project's own in CMake.
    static const char* version();
    // Everything above, shown whole (show-all).
    static engine::AppIdentity identity();
};
