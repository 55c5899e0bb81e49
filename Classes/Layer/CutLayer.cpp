/*
 * Plays one timed picture over a touch-blocking layer and then hands control back. init prepares
 * the picture fully transparent, and nothing moves until start runs the sequence, which ends after
 * 1 + 2 + 1 = 4 seconds by calling the callback and removing the layer.
 */
#include "Layer/CutLayer.h"

#include "Layer/DialogShape.h"
#include "Tools/Pictures.h"
#include "engine/Actions.h"
#include "engine/Create.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"

CutLayer* CutLayer::create()
{
    return engine::createWith(new CutLayer(), [](CutLayer& layer) { return layer.init(); });
}

bool CutLayer::init()
{
    if (!Layer::init()) {
        return false;
    }
    setIgnoreAnchorPointForPosition(false);

    picture = spriteOrEmpty("image/stage/shinjitsu.png");
    picture->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    picture->setOpacity(0);
    picture->setName("picture");
    addChild(picture);

    DialogShape::swallowTouches(*this);
    return true;
}

void CutLayer::start()
{
    // A second sequence on the same picture would run the callback twice.
    if (started) {
        return;
    }
    started = true;
    picture->runAction(engine::Sequence::create(
        engine::FadeIn::create(kFadeInSeconds), engine::DelayTime::create(kShowSeconds),
        engine::FadeOut::create(kFadeOutSeconds), engine::CallFunc::create([this] {
            // Alive until both steps are done, whatever the callback does to the layer.
            engine::RefPtr<CutLayer> keep(*this);
            // Read when the fade ends, so it may be assigned after start; empty is allowed.
            if (callback) {
                callback();
            }
            removeFromParent();
        })));
}
