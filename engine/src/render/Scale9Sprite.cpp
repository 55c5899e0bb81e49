/*
 * Draws a texture as a three by three grid, so that its corners keep their size while the middle
 * row and column stretch to fill the node. The creators and setters only store a texture, cap
 * insets in image pixels and a size; draw slices each axis on its own and hands the nine pieces to
 * the renderer. No slice is kept between draws. The default insets are worked out from the stored
 * texture, so the texture must be stored before the insets are set.
 */
#include "engine/Create.h"
#include "engine/Scale9Sprite.h"

#include <algorithm>
#include <new>

#include "engine/Renderer.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {

// One axis of the slicing: source spans in pixels and destination spans in design units for
// the three bands (start corner, stretched middle, end corner).
struct Bands {
    float source[3];
    float destination[3];
};

// The three destinations add up to the target. For 30 pixels with a cap at 10 of length 10, at 2
// pixels per unit, the corners need 10 units: a target of 25 gives 5, 15, 5, and a target of 6
// gives 3, 0, 3.
Bands sliceAxis(float imagePixels, float capStart, float capLength, float pixelsPerUnit,
                float target) {
    // The start is clamped first because it bounds the length; a start past the image would
    // otherwise make the upper limit below negative, which std::clamp does not allow.
    capStart = std::clamp(capStart, 0.0f, imagePixels);
    capLength = std::clamp(capLength, 0.0f, imagePixels - capStart);
    float startCorner = capStart;
    float endCorner = imagePixels - capStart - capLength;
    Bands bands{{startCorner, capLength, endCorner}, {0, 0, 0}};
    float cornersUnits = (startCorner + endCorner) / pixelsPerUnit;
    if (target >= cornersUnits) {
        bands.destination[0] = startCorner / pixelsPerUnit;
        bands.destination[2] = endCorner / pixelsPerUnit;
        bands.destination[1] = target - cornersUnits;
    } else if (cornersUnits > 0) {
        // Too small for both corners: the middle vanishes and the corners shrink in proportion.
        float shrink = target / cornersUnits;
        bands.destination[0] = startCorner / pixelsPerUnit * shrink;
        bands.destination[2] = endCorner / pixelsPerUnit * shrink;
    }
    return bands;
}

} // namespace

Scale9Sprite* Scale9Sprite::create(const std::string& path) { return create(path, Rect{}); }

Scale9Sprite* Scale9Sprite::create(const std::string& path, const Rect& capInsets) {
    return createWith(new Scale9Sprite(), [&](Scale9Sprite& sprite) {
        return sprite.initWithFile(path, capInsets);
    });
}

bool Scale9Sprite::initWithFile(const std::string& path, const Rect& capInsets) {
    Texture* texture = TextureCache::getInstance()->addImage(path);
    if (!texture || !Node::init()) {
        return false;
    }
    texture_ = texture;
    setAnchorPoint({0.5f, 0.5f});
    setCapInsets(capInsets);
    Node::setContentSize(texture->getContentSize());
    return true;
}

// If the picture cannot be loaded, the old texture, insets and size all stay. On success a size
// set earlier is replaced by the new texture's own.
bool Scale9Sprite::setTexture(const std::string& path, const Rect& capInsets) {
    Texture* texture = TextureCache::getInstance()->addImage(path);
    if (!texture) {
        return false;
    }
    texture_ = texture;
    setCapInsets(capInsets);
    Node::setContentSize(texture->getContentSize());
    return true;
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    // Insets without an area ask for equal thirds: a 90 by 60 image gets a cap at 30, 20 of size
    // 30 by 20. They are fixed here and do not follow a later texture by themselves.
    if (capInsets.size.width <= 0 || capInsets.size.height <= 0) {
        float w = texture_ ? static_cast<float>(texture_->getPixelsWide()) : 0.0f;
        float h = texture_ ? static_cast<float>(texture_->getPixelsHigh()) : 0.0f;
        capInsets_ = {w / 3, h / 3, w / 3, h / 3};
    } else {
        capInsets_ = capInsets;
    }
    markDirty();
}

Size Scale9Sprite::getOriginalSize() const {
    return texture_ ? texture_->getContentSize() : Size{};
}

void Scale9Sprite::setContentSize(const Size& size) {
    // A negative size becomes zero, which keeps the band lengths from going negative.
    Node::setContentSize({std::max(0.0f, size.width), std::max(0.0f, size.height)});
}

void Scale9Sprite::draw(Renderer& renderer, const Transform& nodeToWorld,
                        uint8_t displayedOpacity) {
    if (!texture_) {
        return;
    }
    const Size& size = getContentSize();
    float ppu = texture_->getPixelsPerUnit();
    Bands columns = sliceAxis(static_cast<float>(texture_->getPixelsWide()),
                              capInsets_.origin.x, capInsets_.size.width, ppu, size.width);
    // Rows run top to bottom in the image and bottom to top in design units.
    Bands rows = sliceAxis(static_cast<float>(texture_->getPixelsHigh()), capInsets_.origin.y,
                           capInsets_.size.height, ppu, size.height);
    // Two mirrorings cancel out, so the picture flips only when exactly one of them applies.
    bool flip = isFlippedX() != (nodeToWorld.sx < 0);
    Color4B modulate{getColor(), displayedOpacity};

    float sourceY = 0;
    float top = size.height;
    // With a height of 100 and bands of 20, 60 and 20, the rows land at y 80, 20 and 0, while
    // sourceY moves down the image.
    for (int row = 0; row < 3; ++row) {
        float sourceX = 0;
        float left = 0;
        float height = rows.destination[row];
        for (int column = 0; column < 3; ++column) {
            float width = columns.destination[column];
            // Mirrored, the first image column lands at the right: the pieces swap sides too.
            float x = flip ? size.width - left - width : left;
            Rect source{sourceX, sourceY, columns.source[column], rows.source[row]};
            Rect local{x, top - height, width, height};
            renderer.drawTexture(*texture_, source, nodeToWorld.apply(local), flip, modulate);
            sourceX += columns.source[column];
            left += width;
        }
        sourceY += rows.source[row];
        top -= height;
    }
}

} // namespace engine
