#pragma once

#include <string>

#include "engine/RenderView.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

// Frames drawn by SDL's software renderer into a surface in memory: no display, no GPU. The
// last frame stays in the surface until the next one is drawn.
class HeadlessRenderView : public RenderView {
public:
    // Null when the surface or the renderer cannot be made.
    static std::unique_ptr<RenderView> create(const std::string& name, int frameWidth,
                                              int frameHeight);
    ~HeadlessRenderView() override;

    void present() override {}
    bool isHeadless() const override { return true; }
    SDL_Surface* capturePixels() override;

private:
    HeadlessRenderView(const std::string& name, int frameWidth, int frameHeight);

    SDL_Surface* surface_ = nullptr;   // owned
    SDL_Renderer* sdlRenderer_ = nullptr; // owned
};

} // namespace engine
