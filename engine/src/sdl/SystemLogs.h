#pragma once

namespace engine {

// Sends what SDL and the sound library would print on the terminal to engine::log instead, so
// a machine without sound plays silently without a word on stderr. Safe to call again.
void routeSystemLogs();

// The sound library's part of it, from the backend CMake chose (ALSA, or none).
void routeAudioLibraryLog();

} // namespace engine
