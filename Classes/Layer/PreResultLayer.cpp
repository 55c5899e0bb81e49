/*
 * Shows one centred picture and turns the whole dialog into a button through a single touch
 * listener. The listener both blocks what lies beneath and, when the touch ends, plays the select
 * sound, runs onTap and removes the dialog.
 */
#include "Layer/PreResultLayer.h"

#include "Layer/DialogShape.h"
#include "Manager/GameManager.h"
#include "Tools/Pictures.h"
#include "engine/Create.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"

PreResultLayer* PreResultLayer::create(std::function<void()> onTap)
{
    return engine::createWith(new PreResultLayer(), [&](PreResultLayer& layer) {
        return layer.init(std::move(onTap));
    });
}

bool PreResultLayer::init(std::function<void()> onTap)
{
    if (!DialogShape::initDialog(*this, engine::Color4B{255, 255, 255, 255})) {
        return false;
    }
    const engine::Size size = getContentSize();

    engine::Sprite* picture = spriteOrEmpty("image/result/btn_screen.png");
    picture->setPosition(size.width / 2, size.height / 2);
    picture->setName("picture");
    addChild(picture);

    // The modal guard with an end: the whole screen is the button. Every touch that began on
    // the dialog counts wherever it ends, however far it moved.
    auto* guard = engine::EventListenerTouchOneByOne::create();
    guard->setSwallowTouches(true);
    // Returning true claims the touch; without it onTouchEnded would not be called for that touch.
    guard->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    guard->onTouchEnded = [this, onTap = std::move(onTap)](engine::Touch*, engine::Event*) {
        // Keeps the dialog alive until removeFromParent has returned, even if onTap already took
        // it out of the tree.
        engine::RefPtr<PreResultLayer> keep(*this);
        GameManager::getInstance()->playSe(GameManager::SELECT);
        if (onTap) {
            onTap();
        }
        removeFromParent();
    };
    // Tied to this node, so the guard's turn among touch listeners follows the dialog's place in
    // the drawing order.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(guard, this);
    return true;
}
