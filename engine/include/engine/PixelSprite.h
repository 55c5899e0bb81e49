#pragma once

#include <string>

#include "engine/Sprite.h"

namespace engine {

// A sprite for a picture meant to be looked at closely. Magnified by a whole number of output
// pixels per image pixel (2, 3 ...), it draws every image pixel as one sharp block with its
// edges on whole output pixels, where a Sprite would smooth the picture into a blur. At any
// other scale it draws as a Sprite does.
class PixelSprite : public Sprite {
public:
    // Null when the image is missing or cannot be decoded, as Sprite::create.
    static PixelSprite* create(const std::string& path);

    void draw(Renderer& renderer, const Transform& nodeToWorld, uint8_t displayedOpacity) override;

protected:
    PixelSprite() = default;
};

} // namespace engine
