#include "Layer/GiveupLayer.h"

#include "Layer/DialogShape.h"
#include "Manager/GameManager.h"
#include "Manager/NativeManager.h"
#include "Tools/ButtonActions.h"
#include "Tools/Pictures.h"
#include "engine/Button.h"
#include "engine/Create.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"

namespace {

// The teaser the player shares to unlock the answer. The title goes in as it is: a '%' in it
// is text, not format.
std::string shareText(const std::string& title)
{
    return "「" + title + "」のダメ男はだれ？\n#zanmo男";
}

} // namespace

GiveupLayer* GiveupLayer::create(std::function<void()> onShared, std::string title)
{
    return engine::createWith(new GiveupLayer(), [&](GiveupLayer& layer) {
        return layer.init(std::move(onShared), std::move(title));
    });
}

bool GiveupLayer::init(std::function<void()> onShared, std::string title)
{
    if (!DialogShape::initDialog(*this, engine::Color4B{255, 255, 255, 255})) {
        return false;
    }
    NativeManager::sendScreen("正解を見る画面");
    const float w = getContentSize().width;
    const float h = getContentSize().height;

    engine::Sprite* picture = spriteOrEmpty("image/giveup/word.png");
    const float pictureHeight = picture->getContentSize().height;
    picture->setPosition(w / 2, h - 120 - pictureHeight / 2);
    picture->setName("picture");
    addChild(picture);

    auto addButton = [&](const char* image, const char* name, float topEdge) {
        engine::Button* button = engine::Button::create(image);
        if (!button) {
            button = engine::Button::create();
        }
        button->setPosition(engine::Vec2{w / 2, topEdge - button->getContentSize().height / 2});
        button->setName(name);
        addChild(button);
        return button;
    };
    engine::Button* share = addButton("image/giveup/btn_tw.png", "share_button",
                                      picture->getPositionY() - pictureHeight / 2 - 30);
    engine::Button* close = addButton("image/giveup/btn_close.png", "close_button",
                                      share->getPositionY() - share->getContentSize().height / 2 - 30);

    ButtonActions::onRelease(share, [this, onShared = std::move(onShared), title = std::move(title)] {
        // The host may answer after this dialog (or its whole scene) has gone; the completion
        // then finds it no longer in the running tree and does nothing. While it is, the
        // incorrect-answer dialog it belongs to is alive too.
        NativeManager::shareTwitter(shareText(title), "", [self = engine::RefPtr<GiveupLayer>(this), onShared] {
            if (!self->isRunning()) {
                return;
            }
            if (onShared) {
                onShared();
            }
            NativeManager::hideRectangle();
        });
    });
    ButtonActions::onRelease(close, [this] {
        NativeManager::showRectangle(NativeManager::bannerPosition(110), true);
        removeFromParent();
    });

    NativeManager::showRectangle(NativeManager::bannerPosition(130), true);

    DialogShape::swallowTouches(*this);
    return true;
}
