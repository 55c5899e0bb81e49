/*
 * Fades in a closing picture and waits for a touch to leave. init installs the default callback
 * and the touch listener, and start runs the fade that sets `closable`. onTouchBegan checks that
 * flag and `closed`, so early touches are swallowed without effect and the callback runs once.
 */
#include "Layer/EndLayer.h"

#include "Tools/CustomDirector.h"
#include "Tools/Pictures.h"
#include "engine/Actions.h"
#include "engine/Create.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"
#include "engine/TransitionFade.h"

EndLayer* EndLayer::create()
{
    return engine::createWith(new EndLayer(), [](EndLayer& layer) { return layer.init(); });
}

bool EndLayer::init()
{
    if (!Layer::init()) {
        return false;
    }
    setIgnoreAnchorPointForPosition(false);

    picture = spriteOrEmpty("image/illust/ill_060.png");
    picture->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    picture->setOpacity(0);
    picture->setName("picture");
    addChild(picture);

    // Set in init, so an opener that wants another way out assigns its own after create.
    callback = [] { CustomDirector::popSceneWithTransition<engine::TransitionFade>(0.5f); };

    // Claims every touch, so nothing below reacts, before and after the fade-in alike.
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch*, engine::Event*) { return onTouchBegan(); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void EndLayer::start()
{
    if (started) {
        return;
    }
    started = true;
    picture->runAction(engine::Sequence::create(engine::FadeIn::create(kFadeInSeconds),
                                                engine::CallFunc::create([this] { closable = true; })));
}

bool EndLayer::onTouchBegan()
{
    if (closable && !closed) {
        // Set before the callback runs, so that a further touch during the closing fade cannot
        // leave a second time.
        closed = true;
        // The callback may release the layer, and with it the std::function being run.
        engine::RefPtr<EndLayer> keep(*this);
        if (callback) {
            callback();
        }
    }
    return true;
}
