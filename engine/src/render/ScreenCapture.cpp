/*
 * Queues capture requests and later serves them together: the running scene is drawn once, read
 * back into a surface, and that one picture is written to every requested path. The drawing
 * borrows the renderer, so its target and viewport are saved first and put back afterwards. Each
 * callback learns whether its own file was written, and is told of a failure too.
 */
#include "render/ScreenCapture.h"

#include <cmath>
#include <utility>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Transform.h"

namespace engine {

namespace {

// Draws the running scene into a new w × h target at one pixel per design unit and reads it
// back. Null when there is nothing to draw or the renderer cannot draw offscreen.
SDL_Surface* renderScene(Renderer& renderer, Scene* scene, int w, int h) {
    SDL_Renderer* sdl = renderer.getSDLRenderer();
    SDL_Texture* target =
        SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target) {
        log("captureScreen: no offscreen target: %s", SDL_GetError());
        return nullptr;
    }
    SDL_Texture* previousTarget = SDL_GetRenderTarget(sdl);
    Renderer::Viewport previousViewport = renderer.getViewport();
    SDL_Surface* pixels = nullptr;
    if (SDL_SetRenderTarget(sdl, target) == 0) {
        renderer.setViewport(1.0f, 0.0f, 0.0f, w, h, static_cast<float>(h));
        // Cleared to transparent, so whatever the scene leaves uncovered is transparent in the
        // picture.
        renderer.clear(Color4B{0, 0, 0, 0});
        scene->visit(renderer, Transform::identity(), 255);
        // The surface has the same size and format as the read below, which fills it row by row
        // using its pitch.
        pixels = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (pixels && SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, pixels->pixels,
                                           pixels->pitch) != 0) {
            log("captureScreen: cannot read pixels: %s", SDL_GetError());
            SDL_FreeSurface(pixels);
            pixels = nullptr;
        }
    } else {
        log("captureScreen: cannot draw offscreen: %s", SDL_GetError());
    }
    // Put back on success and failure alike, and before the target is destroyed, so that the
    // renderer is not left pointing at it.
    SDL_SetRenderTarget(sdl, previousTarget);
    renderer.setViewport(previousViewport);
    SDL_DestroyTexture(target);
    return pixels;
}

} // namespace

ScreenCapture& ScreenCapture::getInstance() {
    // Never deleted, so it stays usable until the process ends.
    static ScreenCapture* instance = new ScreenCapture();
    return *instance;
}

void ScreenCapture::request(std::string fullPath, Done done) {
    pending_.push_back({std::move(fullPath), std::move(done)});
}

void ScreenCapture::renderPending(Renderer& renderer) {
    if (pending_.empty()) {
        return;
    }
    // Taken out before drawing: a request made while the scene is visited joins the emptied list
    // and waits for the next call instead of changing the one being served.
    std::vector<Request> requests = std::move(pending_);
    pending_.clear();

    Director* director = Director::getInstance();
    Scene* scene = director->getRunningScene();
    Size window = director->getWinSize();
    int w = static_cast<int>(window.width);
    int h = static_cast<int>(window.height);
    SDL_Surface* pixels = nullptr;
    if (scene && w > 0 && h > 0) {
        pixels = renderScene(renderer, scene, w, h);
    } else {
        log("captureScreen: no running scene to capture");
    }
    for (Request& r : requests) {
        // Without pixels nothing is written and every request reports false; otherwise one failed
        // write does not stop the others.
        bool ok = pixels && IMG_SavePNG(pixels, r.path.c_str()) == 0;
        if (pixels && !ok) {
            log("captureScreen: cannot write %s: %s", r.path.c_str(), IMG_GetError());
        }
        if (r.done) {
            MainThreadQueue::shared().post(
                [done = std::move(r.done), ok, path = r.path] { done(ok, path); });
        }
    }
    if (pixels) {
        SDL_FreeSurface(pixels);
    }
}

} // namespace engine
