/*
 * Reads and switches full screen directly on the SDL window behind a RenderView, asking the
 * window's flags each time so that no copy of the state can fall out of step.
 */
#include "engine/FullScreen.h"

#include <SDL.h>

#include "engine/Log.h"
#include "engine/RenderView.h"

namespace engine {

// The desktop full-screen flag contains the SDL_WINDOW_FULLSCREEN bit, so this test covers both
// kinds. A view with no window counts as not full screen.
bool isFullScreen(const RenderView& view) {
    SDL_Window* window = view.getWindow();
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool setFullScreen(RenderView& view, bool fullScreen) {
    SDL_Window* window = view.getWindow();
    if (!window) {
        log("RenderView: no window to show full screen (headless)");
        return false;
    }
    if (isFullScreen(view) == fullScreen) {
        return true;
    }
    const Uint32 mode = fullScreen ? static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP) : 0u;
    if (SDL_SetWindowFullscreen(window, mode) != 0) {
        log("RenderView: cannot switch %s full screen: %s", fullScreen ? "to" : "from", SDL_GetError());
        return false;
    }
    return true;
}

// Without a window this asks for full screen, which logs and returns false.
bool toggleFullScreen(RenderView& view) {
    return setFullScreen(view, !isFullScreen(view));
}

} // namespace engine
