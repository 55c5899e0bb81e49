/*
 * Creates auto-released sprites and changes their picture without losing the size the layout gave
 * them.
 */
#include "nend_module/NendNativeSprite.h"

#include "engine/Texture.h"

namespace nend_module {

NendNativeSprite* NendNativeSprite::create()
{
    auto* sprite = new NendNativeSprite();
    if (sprite->init()) {
        sprite->autorelease();
        return sprite;
    }
    sprite->release();
    return nullptr;
}

void NendNativeSprite::fill(engine::Texture* texture)
{
    // Read before setTexture, which may resize the sprite to the picture. A size with a zero side
    // is not put back.
    const engine::Size size = getContentSize();
    setTexture(texture);
    if (texture && size.width > 0 && size.height > 0) {
        setContentSize(size);
    }
}

} // namespace nend_module
