#include "sdl/WindowRenderView.h"

#include <SDL.h>

#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/TextureCache.h"

namespace engine {

std::unique_ptr<RenderView> RenderView::createWindow(const std::string& name, int frameWidth,
                                                     int frameHeight,
                                                     const ContextAttributes& attributes) {
    return WindowRenderView::create(name, frameWidth, frameHeight, attributes);
}

std::unique_ptr<RenderView> WindowRenderView::create(const std::string& name, int frameWidth,
                                                     int frameHeight,
                                                     const ContextAttributes& attributes) {
    if (frameWidth <= 0 || frameHeight <= 0) {
        log("RenderView: bad window size %d x %d", frameWidth, frameHeight);
        return nullptr;
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("RenderView: no video: %s", SDL_GetError());
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attributes.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attributes.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attributes.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attributes.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attributes.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attributes.stencilBits);

    Size fitted{static_cast<float>(frameWidth), static_cast<float>(frameHeight)};
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        fitted = fitToDisplay(fitted, {static_cast<float>(usable.w), static_cast<float>(usable.h)});
    }
    int width = static_cast<int>(fitted.width);
    int height = static_cast<int>(fitted.height);

    // On dense screens the output has more pixels than the window has points: the frame is
    // measured in output pixels, so pictures and text are drawn at the screen's own density.
    std::unique_ptr<WindowRenderView> view(new WindowRenderView(name, width, height));
    view->window_ = SDL_CreateWindow(name.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     width, height,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!view->window_) {
        log("RenderView: no window: %s", SDL_GetError());
        return nullptr;
    }
    view->sdlRenderer_ = SDL_CreateRenderer(view->window_, -1, SDL_RENDERER_ACCELERATED);
    if (!view->sdlRenderer_) {
        log("RenderView: no accelerated renderer (%s), drawing in software", SDL_GetError());
        view->sdlRenderer_ = SDL_CreateRenderer(view->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!view->sdlRenderer_) {
        log("RenderView: no renderer: %s", SDL_GetError());
        return nullptr;
    }
    int outputWidth = width;
    int outputHeight = height;
    SDL_GetRendererOutputSize(view->sdlRenderer_, &outputWidth, &outputHeight);
    view->renderer_ = std::make_unique<Renderer>(view->sdlRenderer_);
    view->setFrameSize(outputWidth, outputHeight);
    return view;
}

WindowRenderView::WindowRenderView(const std::string& name, int frameWidth, int frameHeight)
    : RenderView(name, frameWidth, frameHeight) {}

WindowRenderView::~WindowRenderView() {
    if (renderer_) {
        TextureCache::getInstance()->removeAllTextures();
    }
    renderer_.reset();
    if (sdlRenderer_) {
        SDL_DestroyRenderer(sdlRenderer_);
    }
    if (window_) {
        SDL_DestroyWindow(window_);
    }
}

void WindowRenderView::present() {
    if (sdlRenderer_) {
        SDL_RenderPresent(sdlRenderer_);
    }
}

SDL_Surface* WindowRenderView::capturePixels() {
    if (!sdlRenderer_) {
        return nullptr;
    }
    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(sdlRenderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface && SDL_RenderReadPixels(sdlRenderer_, nullptr, SDL_PIXELFORMAT_RGBA32,
                                        surface->pixels, surface->pitch) != 0) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

} // namespace engine
