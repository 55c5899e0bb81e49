/*
 * Lays a modal overlay over the screen, has the host show its banner, and undoes both from one
 * close button.
 */
#include "Ad/TrapAd.h"

#include <functional>

#include "Layer/DialogShape.h"
#include "Manager/NativeManager.h"
#include "Tools/ButtonActions.h"
#include "engine/Button.h"
#include "engine/Create.h"

TrapAd* TrapAd::create()
{
    return engine::createWith(new TrapAd(), [](TrapAd& trap) { return trap.init(); });
}

bool TrapAd::init()
{
    // The same dimmed, centred, modal shape as the dialogs it lies over.
    if (!DialogShape::initDialog(*this, engine::Color4B{0, 0, 0, 200})) {
        return false;
    }
    NativeManager::showRectangle(NativeManager::bannerPosition(380), true);

    engine::Button* close = engine::Button::create("image/result/btn_close.png");
    // Without its picture there is still a button, since it is the only way out.
    if (!close) {
        close = engine::Button::create();
    }
    close->setPosition(engine::Vec2{getContentSize().width / 2, close->getContentSize().height / 2 + 140});
    close->setName("close_button");
    ButtonActions::onRelease(close, [this] {
        // The banner belongs to the host, not to this node, so removal alone would leave it
        // showing. Removal comes last because it may free the node.
        NativeManager::hideRectangle();
        removeFromParent();
    }, ButtonActions::Sound::Silent);
    addChild(close);

    DialogShape::swallowTouches(*this);
    return true;
}
