/*
 * Gives a dialog its common size, anchor and touch guard. A dialog calls initDialog first and
 * stops if it fails.
 */
#include "Layer/DialogShape.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/LayerColor.h"

bool DialogShape::initDialog(engine::LayerColor& dialog, const engine::Color4B& colour)
{
    // The qualified name calls the colour layer's own version, whatever the derived dialog
    // declares.
    if (!dialog.engine::LayerColor::initWithColor(colour)) {
        return false;
    }
    dialog.setIgnoreAnchorPointForPosition(false);
    dialog.setAnchorPoint(engine::Vec2{0.5f, 0.5f});
    dialog.setContentSize(engine::Director::getInstance()->getVisibleSize());
    return true;
}

void DialogShape::swallowTouches(engine::Node& dialog)
{
    auto* guard = engine::EventListenerTouchOneByOne::create();
    guard->setSwallowTouches(true);
    // Returning true claims the touch, and a claimed touch is what the listener swallows.
    guard->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        guard, &dialog);
}
