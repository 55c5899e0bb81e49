// Built without ALSA's headers: SDL's own messages are routed, the sound library is left as it is.
#include "sdl/SystemLogs.h"

namespace engine {

void routeAudioLibraryLog() {}

} // namespace engine
