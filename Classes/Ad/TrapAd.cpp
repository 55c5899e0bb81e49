#include "Ad/TrapAd.h"

#include <functional>

#include "Layer/DialogShape.h"
#include "Manager/NativeManager.h"
#include "engine/Button.h"
#include "engine/Create.h"

namespace {

// Runs `action` when a touch that began on `button` is released on it. The trap makes no sound.
void onRelease(engine::Button& button, std::function<void()> action)
{
    button.addTouchEventListener([action = std::move(action)](engine::Ref*, engine::Button::TouchEventType type) {
        if (type == engine::Button::TouchEventType::ENDED) {
            action();
        }
    });
}

} // namespace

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
    if (!close) {
        close = engine::Button::create();
    }
    close->setPosition(engine::Vec2{getContentSize().width / 2, close->getContentSize().height / 2 + 140});
    close->setName("close_button");
    onRelease(*close, [this] {
        NativeManager::hideRectangle();
        removeFromParent();
    });
    addChild(close);

    DialogShape::swallowTouches(*this);
    return true;
}
