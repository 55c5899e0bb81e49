/*
 * Draws a layer as one filled rectangle in a single colour. The creators all lead to the sized
 * initWithColor(), which splits the colour into the node's RGB and its opacity; drawing joins the
 * two again.
 */
#include "engine/LayerColor.h"

#include "engine/Create.h"
#include "engine/Director.h"
#include "engine/Renderer.h"

namespace engine {

LayerColor* LayerColor::create() {
    return createWith(new LayerColor(), [](LayerColor& l) { return l.init(); });
}

LayerColor* LayerColor::create(const Color4B& color) {
    return createWith(new LayerColor(), [&](LayerColor& l) { return l.initWithColor(color); });
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createWith(new LayerColor(),
                      [&](LayerColor& l) { return l.initWithColor(color, width, height); });
}

// Zero alpha makes the layer invisible until its opacity is raised, as fillRect() skips such
// colours.
bool LayerColor::init() { return initWithColor(Color4B{0, 0, 0, 0}); }

bool LayerColor::initWithColor(const Color4B& color) {
    Size visible = Director::getInstance()->getVisibleSize();
    return initWithColor(color, visible.width, visible.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) {
        return false;
    }
    // Must follow Layer::init(), which sets the size to the visible area and would overwrite this
    // one.
    setContentSize({width, height});
    setColor(color.rgb());
    setOpacity(color.a);
    return true;
}

// Alpha comes from the opacity passed in for this draw, not from the layer's stored value.
void LayerColor::draw(Renderer& renderer, const Transform& nodeToWorld, uint8_t displayedOpacity) {
    const Size& size = getContentSize();
    renderer.fillRect(nodeToWorld.apply(Rect{0, 0, size.width, size.height}),
                      Color4B{getColor(), displayedOpacity});
}

} // namespace engine
