/*
 * Uploads an SDL surface to the current renderer and ties the release of the result to that
 * renderer's life. The generation recorded at creation is what the destructor checks before it
 * frees the SDL texture.
 */
#include "engine/Texture.h"

#include <new>

#include <SDL.h>

#include "engine/Log.h"
#include "engine/Renderer.h"

namespace engine {

// The surface stays the caller's, to be freed after the call. The result is autoreleased, so
// whoever keeps it must hold a reference of their own.
Texture* Texture::createWithSurface(SDL_Surface* surface, float pixelsPerUnit) {
    Renderer* renderer = Renderer::current();
    if (!surface || !renderer || pixelsPerUnit <= 0.0f) {
        log("Texture: %s", !surface ? "no surface" : !renderer ? "no renderer" : "bad pixel scale");
        return nullptr;
    }
    SDL_Texture* sdlTexture = SDL_CreateTextureFromSurface(renderer->getSDLRenderer(), surface);
    if (!sdlTexture) {
        log("Texture: upload failed: %s", SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);
    // Pictures are drawn scaled whenever the window is not at the design size.
    SDL_SetTextureScaleMode(sdlTexture, SDL_ScaleModeLinear);

    // A non-throwing new lets the SDL texture just made be destroyed if memory runs out.
    auto* texture = new (std::nothrow) Texture();
    if (!texture) {
        SDL_DestroyTexture(sdlTexture);
        return nullptr;
    }
    texture->texture_ = sdlTexture;
    texture->pixelsWide_ = surface->w;
    texture->pixelsHigh_ = surface->h;
    texture->pixelsPerUnit_ = pixelsPerUnit;
    texture->rendererGeneration_ = renderer->getGeneration();
    texture->autorelease();
    return texture;
}

Texture::~Texture() {
    // A destroyed renderer has already freed every texture it made.
    if (texture_ && Renderer::isLiveGeneration(rendererGeneration_)) {
        SDL_DestroyTexture(texture_);
    }
}

} // namespace engine
