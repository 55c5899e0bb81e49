#include "engine/PixelSprite.h"

#include <cmath>

#include <SDL.h>

#include "engine/Create.h"
#include "engine/Renderer.h"

namespace engine {

namespace {

// How far from a whole number a magnification may be and still count as one (float error).
constexpr float kWholeTolerance = 1e-3f;

} // namespace

PixelSprite* PixelSprite::create(const std::string& path) {
    return createWith(new PixelSprite(), [&](PixelSprite& s) { return s.initWithFile(path); });
}

void PixelSprite::draw(Renderer& renderer, const Transform& nodeToWorld, uint8_t displayedOpacity) {
    Texture* texture = getTexture();
    if (!texture || !texture->getSDLTexture()) {
        return;
    }
    const float pixelScale = renderer.getPixelScale();
    // Output pixels per image pixel, across and down.
    const float across = std::fabs(nodeToWorld.sx) * pixelScale / texture->getPixelsPerUnit();
    const float down = std::fabs(nodeToWorld.sy) * pixelScale / texture->getPixelsPerUnit();
    const float whole = std::round(across);
    if (whole < 2.0f || std::fabs(across - whole) > kWholeTolerance ||
        std::fabs(down - whole) > kWholeTolerance) {
        Sprite::draw(renderer, nodeToWorld, displayedOpacity);
        return;
    }

    // Every block must be exactly `whole` pixels wide and high: put the picture's left and
    // top edges on whole output pixels, and give it exactly the pixels it needs.
    const Rect world = nodeToWorld.apply(Rect{0, 0, getContentSize().width, getContentSize().height});
    const Renderer::Viewport view = renderer.getViewport();
    const float left = view.offsetX + world.getMinX() * pixelScale;
    const float top = view.offsetY + (view.designHeight - world.getMaxY()) * pixelScale;
    const float width = static_cast<float>(texture->getPixelsWide()) * whole / pixelScale;
    const float height = static_cast<float>(texture->getPixelsHigh()) * whole / pixelScale;
    const float snappedLeft = (std::round(left) - view.offsetX) / pixelScale;
    const float snappedTop = view.designHeight - (std::round(top) - view.offsetY) / pixelScale;
    const Rect destination{snappedLeft, snappedTop - height, width, height};

    const Rect source{0, 0, static_cast<float>(texture->getPixelsWide()),
                      static_cast<float>(texture->getPixelsHigh())};
    const bool flip = isFlippedX() != (nodeToWorld.sx < 0);
    // The texture is shared with every sprite of the same picture: sharp for this draw only.
    SDL_Texture* sdlTexture = texture->getSDLTexture();
    SDL_ScaleMode previous = SDL_ScaleModeLinear;
    SDL_GetTextureScaleMode(sdlTexture, &previous);
    SDL_SetTextureScaleMode(sdlTexture, SDL_ScaleModeNearest);
    renderer.drawTexture(*texture, source, destination, flip, Color4B{getColor(), displayedOpacity});
    SDL_SetTextureScaleMode(sdlTexture, previous);
}

} // namespace engine
