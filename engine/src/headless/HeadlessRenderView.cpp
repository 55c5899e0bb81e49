/*
 * Builds a view that draws into memory, in layers: an ARGB surface, SDL's software renderer on top
 * of it, then the engine's renderer around that. Each layer uses the one before, so creation
 * follows this order and destruction reverses it.
 */
#include "headless/HeadlessRenderView.h"

#include <SDL.h>

#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/TextureCache.h"

namespace engine {

std::unique_ptr<RenderView> RenderView::createHeadless(const std::string& name, int frameWidth,
                                                       int frameHeight) {
    return HeadlessRenderView::create(name, frameWidth, frameHeight);
}

std::unique_ptr<RenderView> HeadlessRenderView::create(const std::string& name, int frameWidth,
                                                       int frameHeight) {
    if (frameWidth <= 0 || frameHeight <= 0) {
        log("RenderView: bad headless size %d x %d", frameWidth, frameHeight);
        return nullptr;
    }
    // The view owns each piece as soon as it is stored, so an early return below lets the
    // destructor free whatever was already made.
    std::unique_ptr<HeadlessRenderView> view(new HeadlessRenderView(name, frameWidth, frameHeight));
    view->surface_ =
        SDL_CreateRGBSurfaceWithFormat(0, frameWidth, frameHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!view->surface_) {
        log("RenderView: no offscreen surface: %s", SDL_GetError());
        return nullptr;
    }
    view->sdlRenderer_ = SDL_CreateSoftwareRenderer(view->surface_);
    if (!view->sdlRenderer_) {
        log("RenderView: no software renderer: %s", SDL_GetError());
        return nullptr;
    }
    view->renderer_ = std::make_unique<Renderer>(view->sdlRenderer_);
    // The viewport is passed on just when renderer_ exists, so this call has to come after the
    // line that makes it.
    view->updateViewport();
    return view;
}

HeadlessRenderView::HeadlessRenderView(const std::string& name, int frameWidth, int frameHeight)
    : RenderView(name, frameWidth, frameHeight) {}

HeadlessRenderView::~HeadlessRenderView() {
    // Cached pictures go while their renderer still exists; textures still held by nodes are
    // freed with the renderer and know not to free themselves again.
    if (renderer_) {
        TextureCache::getInstance()->removeAllTextures();
    }
    // The wrapper goes before the SDL renderer it points to, and that goes before the surface it
    // draws into.
    renderer_.reset();
    if (sdlRenderer_) {
        SDL_DestroyRenderer(sdlRenderer_);
    }
    if (surface_) {
        SDL_FreeSurface(surface_);
    }
}

// Returns a new surface converted to RGBA byte order, which the caller must free with
// SDL_FreeSurface; null if the conversion fails. Later frames do not change it.
SDL_Surface* HeadlessRenderView::capturePixels() {
    return surface_ ? SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
}

} // namespace engine
