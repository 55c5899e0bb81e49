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
    // The window icon, drawn by tools/art; the game goes without one until it is there.
    static constexpr const char* kIconPath = "image/icon/app_icon.png";
    // The smallest text on screen: the captions under the header's buttons, in design units.
    static constexpr float kCaptionHeight = 15.0f;
    // How tall, in pixels, the captions are in the first window (where the screen has room)
    // and at the smallest window size at which they can still be read.
    static constexpr float kCaptionPixels = 16.0f;
    static constexpr float kReadableCaptionPixels = 11.0f;

    // The build's version, the project's own in CMake.
    static const char* version();
    // The name players see: the window's title, the same as the desktop entry's and the
    // metainfo's (CMake's TM_DISPLAY_NAME).
    static const char* displayName();
    // Everything above, shown whole (show-all).
    static engine::AppIdentity identity();
};
