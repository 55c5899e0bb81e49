#include "engine/Layer.h"

#include <new>

#include "engine/Director.h"

namespace engine {

Layer* Layer::create() {
    auto* layer = new (std::nothrow) Layer();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    if (layer) {
        layer->release();
    }
    return nullptr;
}

bool Layer::init() {
    if (!Node::init()) {
        return false;
    }
    setIgnoreAnchorPointForPosition(true);
    // Layers that turn the ignore-anchor setting off are placed by their centre.
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

} // namespace engine
