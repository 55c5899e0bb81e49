#include "Scene/Splash.h"

#include "AppInfo/AppInfo.h"
#include "Manager/GameManager.h"
#include "Manager/StageManager.h"
#include "Scene/Title.h"
#include "engine/Create.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/TransitionFade.h"

engine::Scene* Splash::createScene()
{
    engine::Scene* scene = engine::Scene::create();
    if (Splash* layer = Splash::create()) {
        layer->setName("main_layer");
        scene->addChild(layer);
    }
    return scene;
}

Splash* Splash::create()
{
    return engine::createWith(new Splash(), [&](Splash& layer) { return layer.init(); });
}

bool Splash::init()
{
    if (!Layer::init()) {
        return false;
    }
    if (engine::Sprite* picture = engine::Sprite::create("splash.png")) {
        const engine::Size& size = getContentSize();
        picture->setPosition(size.width / 2, size.height / 2);
        addChild(picture);
    }
    // The splash is on screen before anything slow runs. Opening the audio device and decoding
    // the sounds waits for its first frame and then overlaps the request.
    engine::Director* director = engine::Director::getInstance();
    director->runAfterNextDraw([] { GameManager::getInstance()->preloadSound(); });
    // The completion touches no part of this layer: it may run after the splash is gone. An
    // answer that comes before the first frame (a refused connection) waits for it too.
    AppInfo::getInstance()->initialize("zanmo", [] {
        engine::Director::getInstance()->runAfterNextDraw(&Splash::finishLoading);
    });
    return true;
}

void Splash::finishLoading()
{
    StageManager::getInstance()->initialize();
    GameManager::getInstance()->initialize();
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(0.5f, Title::createScene()));
}
