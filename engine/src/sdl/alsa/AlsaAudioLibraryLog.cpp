// ALSA prints its errors (a machine without a sound card has plenty) on stderr unless it is
// given a handler. SDL opens the same libasound, so the handler set here is the one it uses.
#include <alsa/asoundlib.h>

#include <cstdarg>
#include <cstdio>

#include "engine/Log.h"
#include "sdl/SystemLogs.h"

namespace engine {

namespace {

__attribute__((format(printf, 5, 6))) void logFromAlsa(const char* file, int line,
                                                        const char* function, int error,
                                                        const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    log("ALSA: %s:%d (%s) %s%s%s", file ? file : "?", line, function ? function : "?", text,
        error ? ": " : "", error ? snd_strerror(error) : "");
}

} // namespace

void routeAudioLibraryLog() { snd_lib_error_set_handler(&logFromAlsa); }

} // namespace engine
