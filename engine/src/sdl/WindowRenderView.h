#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/RenderView.h"
#include "engine/WindowPlacement.h"

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

// A resizable desktop window. The frame fills the window; the design area is letterboxed in it.
// The window takes its title, icon and smallest size from the application's identity, and is
// never larger than the displays and the renderer allow.
class WindowRenderView : public RenderView {
public:
    // Null (and a log line) when SDL has no video or the window cannot be made.
    static std::unique_ptr<RenderView> create(const std::string& name, int frameWidth,
                                              int frameHeight, const ContextAttributes& attributes);
    // Where the next window of this size opens, and whether full screen (the desktop loop
    // restores the last run's window this way). Without one, a window is centred and fitted
    // to the first display.
    static void setNextPlacement(std::optional<WindowPlacement> placement);
    // Every display's area, less panels and docks, the first one first.
    static std::vector<DesktopRect> usableDisplayAreas();
    // The largest window the displays leave room for: the box around all of them.
    static Size largestDisplayedSize();

    ~WindowRenderView() override;

    void present() override;
    bool isHeadless() const override { return false; }
    // Reads the back buffer: valid between drawing a frame and presenting it.
    SDL_Surface* capturePixels() override;
    SDL_Window* getWindow() const override { return window_; }
    bool setFullscreen(bool fullscreen) override;
    bool isFullscreen() const override;

    // The largest window size, in points: the displays' box and the renderer's largest target.
    Size maximumSize() const;
    // False, after sizing the window back within maximumSize(), when `width` × `height` points
    // (a size the window was just given) is larger than that.
    bool keepWithinBounds(int width, int height);
    // Where the window is now; while full screen, the window it had before.
    WindowPlacement placement();

private:
    WindowRenderView(const std::string& name, int frameWidth, int frameHeight);
    void applyIdentity();

    SDL_Window* window_ = nullptr;        // owned
    SDL_Renderer* sdlRenderer_ = nullptr; // owned
    DesktopRect windowed_;                // the last bounds seen while not full screen
};

} // namespace engine
