// Built without Xlib's headers: window-system faults are left to SDL.
#include "sdl/DisplayFaults.h"

namespace engine {

void installDisplayFaultHandlers() {}
void watchDisplayFaults(SDL_Window* /*window*/, int /*displayLostExitCode*/) {}
void endDisplayFaultWatch() {}

} // namespace engine
