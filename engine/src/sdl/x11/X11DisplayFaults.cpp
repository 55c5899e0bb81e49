// Xlib ends the process with exit() on an X error or a lost connection unless handlers say
// otherwise, and exit() in the middle of a frame runs static destructors under live scenes.
#include "sdl/DisplayFaults.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdlib>

#include "engine/Application.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"

namespace engine {

namespace {

// Xlib calls the handlers on the main thread, inside whichever X call met the fault.
Window gWindow = 0;
bool gWatching = false;
bool gWindowGone = false;
int gExitCode = 1;
int gReported = 0;
bool gInstalled = false;
// Further unrelated errors are ignored without a line each.
constexpr int kMostReported = 5;

int onXError(Display* display, XErrorEvent* error) {
    if (gWindowGone) {
        return 0; // the rest of the window's teardown
    }
    char text[160] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    if (gWatching && error->resourceid == gWindow) {
        gWindowGone = true;
        log("window system: the window is gone (%s in request %d); ending the game", text,
            error->request_code);
        Application::quit(0);
    } else if (gReported < kMostReported) {
        ++gReported;
        log("window system: ignoring an X error: %s (request %d.%d, resource 0x%lx)", text,
            error->request_code, error->minor_code, error->resourceid);
    }
    return 0;
}

int onXIOError(Display* display) {
    log("window system: lost the display %s; %s", display ? DisplayString(display) : "",
        gWatching ? "saving and leaving" : "leaving");
    if (gWatching) {
        KeyValueStore::shared().flush();
    }
    // No return (Xlib would exit()), no static destructors, no atexit handlers.
    std::_Exit(gExitCode);
}

} // namespace

void installDisplayFaultHandlers() {
    if (!gInstalled) {
        gInstalled = true;
        XSetErrorHandler(&onXError);
        XSetIOErrorHandler(&onXIOError);
    }
}

void watchDisplayFaults(SDL_Window* window, int displayLostExitCode) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    gWindow = info.info.x11.window;
    gExitCode = displayLostExitCode;
    gWindowGone = false;
    gReported = 0;
    gWatching = true;
}

void endDisplayFaultWatch() {
    gWatching = false;
    gWindow = 0;
}

} // namespace engine
