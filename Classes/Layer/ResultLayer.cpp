/*
 * Places a verdict picture and a close button below it, then shows the native banner. Control
 * returns through the close handler, which hides the banner, runs onClose and removes the layer,
 * in that order.
 */
#include "Layer/ResultLayer.h"

#include "Layer/DialogShape.h"
#include "Manager/GameManager.h"
#include "Manager/NativeManager.h"
#include "Tools/ButtonActions.h"
#include "engine/Button.h"
#include "engine/Create.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"

ResultLayer* ResultLayer::create(bool isCorrect, std::function<void()> onClose)
{
    return engine::createWith(new ResultLayer(), [&](ResultLayer& layer) {
        return layer.init(isCorrect, std::move(onClose));
    });
}

bool ResultLayer::init(bool isCorrect, std::function<void()> onClose)
{
    if (!DialogShape::initDialog(*this, engine::Color4B{0, 0, 0, 200})) {
        return false;
    }
    const float w = getContentSize().width;
    const float h = getContentSize().height;

    engine::Sprite* verdict =
        engine::Sprite::create(isCorrect ? "image/result/seikai.png" : "image/result/huseikai.png");
    if (!verdict) {
        // An empty sprite stands in for a missing picture, so the button is still placed, measured
        // from a height of 0.
        verdict = engine::Sprite::create();
    }
    const float verdictHeight = verdict->getContentSize().height;
    verdict->setPosition(w / 2, h - 200 - verdictHeight / 2);
    verdict->setName("verdict");
    addChild(verdict);

    engine::Button* close = engine::Button::create("image/result/btn_close.png");
    if (!close) {
        close = engine::Button::create();
    }
    const float closeHeight = close->getContentSize().height;
    // With h = 1136 and a verdict 300 high, the verdict is centred at 786; a button 80 high then
    // comes to 786 - 150 - 100 - 40 = 496.
    close->setPosition(engine::Vec2{w / 2, verdict->getPositionY() - verdictHeight / 2 - 100 - closeHeight / 2});
    close->setName("close_button");
    // The banner goes before onClose, so a dialog that onClose opens keeps its own.
    ButtonActions::onRelease(close, [this, onClose = std::move(onClose)] {
        // onClose may drop the last other reference to this layer; this one keeps it alive for the
        // removeFromParent below.
        engine::RefPtr<ResultLayer> keep(*this);
        NativeManager::hideRectangle();
        if (onClose) {
            onClose();
        }
        removeFromParent();
    });
    addChild(close);

    // Left until the dialog is built, so a failed init shows no banner.
    NativeManager::showRectangle(NativeManager::bannerPosition(140), true);

    DialogShape::swallowTouches(*this);
    return true;
}
