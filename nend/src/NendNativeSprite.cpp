/*
 * Creates an empty sprite and later puts an ad's picture into it while keeping the size the layout
 * chose.
 */
#include "nend_module/NendNativeSprite.h"

#include "engine/Create.h"
#include "engine/Texture.h"

namespace nend_module {

NendNativeSprite* NendNativeSprite::create()
{
    return engine::createWith(new NendNativeSprite(), [&](NendNativeSprite& sprite) {
        return sprite.init();
    });
}

void NendNativeSprite::fill(engine::Texture* texture)
{
    // The size has to be read before setTexture, which may change it. A 200x100 sprite stays
    // 200x100, while one with a zero side keeps what setTexture gives it.
    const engine::Size size = getContentSize();
    setTexture(texture);
    if (texture && size.width > 0 && size.height > 0) {
        setContentSize(size);
    }
}

} // namespace nend_module
