/*
 * Draws a whole texture stretched over the node's box. Every creator passes through init, which
 * centres the anchor, and those given a picture end in the pointer form of setTexture, which
 * replaces the texture and the content size together. Drawing uses the current content size, so a
 * size set afterwards scales the picture until the next texture resets it.
 */
#include "engine/Sprite.h"

#include "engine/Create.h"
#include "engine/Renderer.h"
#include "engine/TextureCache.h"

namespace engine {

Sprite* Sprite::create() {
    return createWith(new Sprite(), [](Sprite& s) { return s.init(); });
}

Sprite* Sprite::create(const std::string& path) {
    return createWith(new Sprite(), [&](Sprite& s) { return s.initWithFile(path); });
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    return createWith(new Sprite(), [&](Sprite& s) { return s.initWithTexture(texture); });
}

bool Sprite::init() {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Sprite::initWithFile(const std::string& path) {
    Texture* texture = TextureCache::getInstance()->addImage(path);
    // The picture is loaded before the node is initialised, so a missing file fails early.
    return texture && initWithTexture(texture);
}

bool Sprite::initWithTexture(Texture* texture) {
    if (!texture || !init()) {
        return false;
    }
    setTexture(texture);
    return true;
}

// A failed load leaves the current picture and size as they were.
bool Sprite::setTexture(const std::string& path) {
    Texture* texture = TextureCache::getInstance()->addImage(path);
    if (!texture) {
        return false;
    }
    setTexture(texture);
    return true;
}

void Sprite::setTexture(Texture* texture) {
    texture_ = texture;
    // Null is accepted: it removes the picture, gives the node an empty size and makes draw return
    // at once.
    setContentSize(texture ? texture->getContentSize() : Size{});
    markDirty();
}

void Sprite::draw(Renderer& renderer, const Transform& nodeToWorld, uint8_t displayedOpacity) {
    if (!texture_) {
        return;
    }
    const Size& size = getContentSize();
    Rect source{0, 0, static_cast<float>(texture_->getPixelsWide()),
                static_cast<float>(texture_->getPixelsHigh())};
    // A negative x scale in the chain mirrors the picture as well as its box.
    bool flip = isFlippedX() != (nodeToWorld.sx < 0);
    renderer.drawTexture(*texture_, source, nodeToWorld.apply(Rect{0, 0, size.width, size.height}),
                         flip, Color4B{getColor(), displayedOpacity});
}

} // namespace engine
