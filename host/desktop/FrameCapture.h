#pragma once

#include <functional>
#include <string>

// Pictures of the game as the player sees it, for --screenshot and the scripts' "shot": the
// running scene with the host's overlays (banners, interstitial, video) drawn above it, at one
// pixel per design unit. The game's own screen capture leaves those overlays out, as a phone's
// would. Main thread only.
class FrameCapture {
public:
    // Writes the PNG at `path` right after the next frame is drawn; `done` then runs with
    // whether the file was written.
    static void saveNextFrame(const std::string& path, std::function<void(bool ok)> done);

    FrameCapture() = delete;
};
