#include "engine/Create.h"
#include "engine/Layer.h"

#include <new>

#include "engine/Director.h"

namespace engine {

Layer* Layer::create() {
    return createWith(new Layer(), [&](Layer& layer) { return layer.init(); });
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
