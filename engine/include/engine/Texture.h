#pragma once

#include <cstdint>

#include "engine/Ref.h"
#include "engine/Size.h"

struct SDL_Texture;
struct SDL_Surface;

namespace engine {

// A picture uploaded to the renderer. Images are authored in design units (one pixel per
// unit); text is rasterised at the output scale, so its texture has more pixels per unit.
class Texture : public Ref {
public:
    // Uploads a surface to the current renderer; null (and a log line) on failure.
    // Returns an autoreleased texture.
    static Texture* createWithSurface(SDL_Surface* surface, float pixelsPerUnit = 1.0f);

    int getPixelsWide() const { return pixelsWide_; }
    int getPixelsHigh() const { return pixelsHigh_; }
    float getPixelsPerUnit() const { return pixelsPerUnit_; }
    // The size in design units.
    Size getContentSize() const {
        return {static_cast<float>(pixelsWide_) / pixelsPerUnit_,
                static_cast<float>(pixelsHigh_) / pixelsPerUnit_};
    }
    SDL_Texture* getSDLTexture() const { return texture_; }
    // The renderer that owns the pixels (see Renderer::getGeneration).
    std::uint64_t getRendererGeneration() const { return rendererGeneration_; }

protected:
    Texture() = default;
    ~Texture() override;

private:
    SDL_Texture* texture_ = nullptr; // owned
    int pixelsWide_ = 0;
    int pixelsHigh_ = 0;
    float pixelsPerUnit_ = 1.0f;
    std::uint64_t rendererGeneration_ = 0;
};

} // namespace engine
