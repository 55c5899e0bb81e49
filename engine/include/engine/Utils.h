#pragma once

#include <functional>
#include <string>

namespace engine::utils {

// Renders the running scene at the window size (design units, one pixel each) into a PNG with
// an alpha channel. `filename` is relative to the writable directory unless it is absolute.
// The picture is taken during the next rendering of the screen; `done` runs on the main thread
// after that, with the full path and whether the file was written.
void captureScreen(std::function<void(bool ok, const std::string& path)> done,
                   const std::string& filename);

} // namespace engine::utils
