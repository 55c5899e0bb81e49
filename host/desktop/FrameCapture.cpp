/*
 * Makes a picture by drawing the scene once more into an off-screen texture of the design size, so
 * the size of the window does not matter. saveNextFrame only queues the work with the director;
 * after the next draw the queued function calls renderFrame, writes the returned pixels as a PNG
 * and reports the outcome.
 */
#include "FrameCapture.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/RenderView.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Transform.h"

namespace {

// Draws the running scene and the overlays into a target of the design size and reads it back.
SDL_Surface* renderFrame(engine::Director& director)
{
    // The caller owns the returned surface and must free it. Null means there was nothing to draw
    // or SDL refused a step.
    engine::RenderView* view = director.getRenderView();
    engine::Scene* scene = director.getRunningScene();
    const engine::Size size = director.getWinSize();
    const int w = static_cast<int>(size.width);
    const int h = static_cast<int>(size.height);
    if (!view || !scene || w <= 0 || h <= 0) {
        return nullptr;
    }
    engine::Renderer& renderer = view->getRenderer();
    SDL_Renderer* sdl = renderer.getSDLRenderer();
    SDL_Texture* target = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target) {
        return nullptr;
    }
    // The renderer is shared with the window, so its target and viewport are noted here and put
    // back below, whether or not drawing worked.
    SDL_Texture* previousTarget = SDL_GetRenderTarget(sdl);
    const engine::Renderer::Viewport previousViewport = renderer.getViewport();
    SDL_Surface* pixels = nullptr;
    if (SDL_SetRenderTarget(sdl, target) == 0) {
        renderer.setViewport(1.0f, 0.0f, 0.0f, w, h, static_cast<float>(h));
        renderer.clear(engine::Color4B{0, 0, 0, 255});
        scene->visit(renderer, engine::Transform::identity(), 255);
        if (engine::Node* overlays = director.getNotificationNode()) {
            overlays->visit(renderer, engine::Transform::identity(), 255);
        }
        // The pixels must be read while the texture is still the render target, because SDL reads
        // from the current one.
        pixels = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (pixels && SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, pixels->pixels, pixels->pitch) != 0) {
            SDL_FreeSurface(pixels);
            pixels = nullptr;
        }
    }
    // The target goes back first, so that the viewport is applied to it and the texture is no
    // longer in use when destroyed.
    SDL_SetRenderTarget(sdl, previousTarget);
    renderer.setViewport(previousViewport);
    SDL_DestroyTexture(target);
    return pixels;
}

} // namespace

void FrameCapture::saveNextFrame(const std::string& path, std::function<void(bool ok)> done)
{
    engine::Director* director = engine::Director::getInstance();
    // This runs after saveNextFrame has returned, so the path is copied and `done` moved into the
    // function.
    director->runAfterNextDraw([director, path, done = std::move(done)] {
        bool ok = false;
        if (SDL_Surface* pixels = renderFrame(*director)) {
            ok = IMG_SavePNG(pixels, path.c_str()) == 0;
            SDL_FreeSurface(pixels);
        }
        // Reached for a failed drawing as well as a failed write; `done` hears false in both
        // cases.
        if (!ok) {
            engine::log("screenshot: cannot write %s: %s", path.c_str(), SDL_GetError());
        }
        if (done) {
            done(ok);
        }
    });
}
