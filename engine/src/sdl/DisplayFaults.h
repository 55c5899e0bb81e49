#pragma once

struct SDL_Window;

namespace engine {

// Keeps the window system's failures from crashing the game. Under X11: an X error on the
// watched window (it was destroyed under the game) ends the run as a close would, after a log
// line; a lost connection to the display (the client killed, the server gone) is logged, the
// key-value store flushed while a window is watched, and the process left at once with the
// watch's exit code: Xlib allows no return from it, and exit() would run static destructors
// in the middle of a frame. Other X errors are logged (the first few) and ignored. Without
// X11 it does nothing.

// Before SDL's video starts: SDL keeps the handlers it finds, hands errors on to them and puts
// them back when it quits, so handlers installed later would be gone while SDL closes its
// connections (where the errors of a destroyed window arrive). Safe to call again.
void installDisplayFaultHandlers();
// The window whose errors mean it is gone, and the exit code for a lost display.
void watchDisplayFaults(SDL_Window* window, int displayLostExitCode);
// The run is over: the window's errors are no news any more, and the store is closed.
void endDisplayFaultWatch();

} // namespace engine
