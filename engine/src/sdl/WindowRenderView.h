#pragma once

#include <string>

#include "engine/RenderView.h"

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

// A resizable desktop window. The frame fills the window; the design area is letterboxed in it.
class WindowRenderView : public RenderView {
public:
    // Null (and a log line) when SDL has no video or the window cannot be made.
    static std::unique_ptr<RenderView> create(const std::string& name, int frameWidth,
                                              int frameHeight, const ContextAttributes& attributes);
    ~WindowRenderView() override;

    void present() override;
    bool isHeadless() const override { return false; }
    // Reads the back buffer: valid between drawing a frame and presenting it.
    SDL_Surface* capturePixels() override;
    SDL_Window* getWindow() const override { return window_; }

private:
    WindowRenderView(const std::string& name, int frameWidth, int frameHeight);

    SDL_Window* window_ = nullptr;        // owned
    SDL_Renderer* sdlRenderer_ = nullptr; // owned
};

} // namespace engine
