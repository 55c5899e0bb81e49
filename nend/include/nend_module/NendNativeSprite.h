#pragma once

#include "engine/Sprite.h"

namespace engine {
class Texture;
}

namespace nend_module {

// An ordinary sprite, empty until the kit fills it with an ad's image. The image is drawn into
// the content size the user gave; a sprite left without one takes the image's size.
class NendNativeSprite : public engine::Sprite {
public:
    static NendNativeSprite* create();

    // Shows `texture` within the current content size (null empties the sprite again).
    void fill(engine::Texture* texture);
    bool isFilled() const { return getTexture() != nullptr; }

protected:
    NendNativeSprite() = default;
};

} // namespace nend_module
