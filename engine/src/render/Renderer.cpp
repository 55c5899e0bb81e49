#include "engine/Renderer.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "engine/Texture.h"
#include "render/ScreenCapture.h"

namespace engine {

namespace {

// Every renderer alive, oldest first; the newest is the current one. Never destroyed: a
// texture released during static destruction (a holder of the director at exit) still asks it.
std::vector<Renderer*>& liveRenderers() {
    static auto* renderers = new std::vector<Renderer*>();
    return *renderers;
}

std::uint64_t gNextGeneration = 1;

int roundToPixel(float v) { return static_cast<int>(std::lround(v)); }

} // namespace

Renderer* Renderer::current() {
    auto& renderers = liveRenderers();
    return renderers.empty() ? nullptr : renderers.back();
}

bool Renderer::isLiveGeneration(std::uint64_t generation) {
    for (const Renderer* r : liveRenderers()) {
        if (r->generation_ == generation) {
            return true;
        }
    }
    return false;
}

Renderer::Renderer(SDL_Renderer* renderer) : renderer_(renderer), generation_(gNextGeneration++) {
    liveRenderers().push_back(this);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

Renderer::~Renderer() {
    auto& renderers = liveRenderers();
    renderers.erase(std::remove(renderers.begin(), renderers.end(), this), renderers.end());
}

void Renderer::beginFrame(Color4B clearColor) {
    drawCalls_ = 0;
    clear(clearColor);
}

void Renderer::clear(Color4B color) {
    clips_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderClear(renderer_);
    applyClip();
}

void Renderer::endFrame() {
    clips_.clear();
    ScreenCapture::getInstance().renderPending(*this);
    SDL_RenderSetClipRect(renderer_, nullptr);
}

// Edges are rounded one by one, so quads that share an edge in design units (the nine pieces
// of a nine-slice sprite) share it in pixels too, with no seam or overlap at any scale.
static bool toPixels(const Rect& world, float scale, float offsetX, float offsetY,
                     float designHeight, SDL_Rect& out) {
    int left = roundToPixel(offsetX + world.getMinX() * scale);
    int right = roundToPixel(offsetX + world.getMaxX() * scale);
    int top = roundToPixel(offsetY + (designHeight - world.getMaxY()) * scale);
    int bottom = roundToPixel(offsetY + (designHeight - world.getMinY()) * scale);
    out = {left, top, right - left, bottom - top};
    return out.w > 0 && out.h > 0;
}

void Renderer::drawTexture(const Texture& texture, const Rect& sourcePixels,
                           const Rect& destination, bool flipX, Color4B modulate) {
    SDL_Texture* sdlTexture = texture.getSDLTexture();
    if (!sdlTexture || modulate.a == 0 || texture.getRendererGeneration() != generation_) {
        return;
    }
    SDL_Rect dst;
    if (!toPixels(destination, scale_, offsetX_, offsetY_, designHeight_, dst) || !visible(dst)) {
        return;
    }
    SDL_Rect src{roundToPixel(sourcePixels.origin.x), roundToPixel(sourcePixels.origin.y),
                 roundToPixel(sourcePixels.size.width), roundToPixel(sourcePixels.size.height)};
    if (src.w <= 0 || src.h <= 0) {
        return;
    }
    SDL_SetTextureColorMod(sdlTexture, modulate.r, modulate.g, modulate.b);
    SDL_SetTextureAlphaMod(sdlTexture, modulate.a);
    SDL_RenderCopyEx(renderer_, sdlTexture, &src, &dst, 0.0, nullptr,
                     flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    ++drawCalls_;
}

void Renderer::fillRect(const Rect& destination, Color4B color) {
    if (color.a == 0) {
        return;
    }
    SDL_Rect dst;
    if (!toPixels(destination, scale_, offsetX_, offsetY_, designHeight_, dst) || !visible(dst)) {
        return;
    }
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRect(renderer_, &dst);
    ++drawCalls_;
}

void Renderer::pushClip(const Rect& world) {
    clips_.push_back(clips_.empty() ? world : clips_.back().intersection(world));
    applyClip();
}

void Renderer::popClip() {
    if (!clips_.empty()) {
        clips_.pop_back();
    }
    applyClip();
}

// The design area is always the outer clip: in show-all nothing is drawn on the bars.
void Renderer::applyClip() {
    Rect area{0, 0, outputWidth_ > 0 && scale_ > 0 ? (static_cast<float>(outputWidth_) - 2 * offsetX_) / scale_ : 0,
              designHeight_};
    if (!clips_.empty()) {
        area = area.intersection(clips_.back());
    }
    SDL_Rect pixels;
    if (!toPixels(area, scale_, offsetX_, offsetY_, designHeight_, pixels)) {
        // An empty clip: SDL treats a zero-size rectangle as "no clipping", so clip to a pixel
        // outside the output instead.
        pixels = {-2, -2, 1, 1};
    }
    clipLeft_ = pixels.x;
    clipTop_ = pixels.y;
    clipRight_ = pixels.x + pixels.w;
    clipBottom_ = pixels.y + pixels.h;
    SDL_RenderSetClipRect(renderer_, &pixels);
}

bool Renderer::visible(const SDL_Rect& p) const {
    return p.x < clipRight_ && p.x + p.w > clipLeft_ && p.y < clipBottom_ && p.y + p.h > clipTop_;
}

void Renderer::setViewport(float scale, float offsetX, float offsetY, int outputWidth,
                           int outputHeight, float designHeight) {
    scale_ = scale;
    offsetX_ = offsetX;
    offsetY_ = offsetY;
    outputWidth_ = outputWidth;
    outputHeight_ = outputHeight;
    designHeight_ = designHeight;
    applyClip();
}

Renderer::Viewport Renderer::getViewport() const {
    return {scale_, offsetX_, offsetY_, outputWidth_, outputHeight_, designHeight_};
}

void Renderer::setViewport(const Viewport& v) {
    setViewport(v.scale, v.offsetX, v.offsetY, v.outputWidth, v.outputHeight, v.designHeight);
}

} // namespace engine
