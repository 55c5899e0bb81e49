/*
 * Installs a callback that passes SDL's log messages to engine::log, then has the sound library's
 * log routed as well.
 */
#include "sdl/SystemLogs.h"

#include <SDL.h>

#include "engine/Log.h"

namespace engine {

namespace {

void SDLCALL logFromSdl(void* /*userdata*/, int /*category*/, SDL_LogPriority /*priority*/,
                        const char* message) {
    // The message is an argument, not the format, so percent signs in it stay plain text.
    log("SDL: %s", message ? message : "");
}

} // namespace

void routeSystemLogs() {
    SDL_LogSetOutputFunction(&logFromSdl, nullptr);
    routeAudioLibraryLog();
}

} // namespace engine
