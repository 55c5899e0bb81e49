/*
 * Stacks two buttons on a dialog and shows the rectangle banner with it. The confirm button just
 * runs its callback, leaving the opener to call close; the return button runs its callback and
 * then calls close itself. Both ways should end in close, because it hides the banner as well as
 * removing the layer.
 */
#include "Layer/HelpLayer.h"

#include <utility>

#include "Layer/DialogShape.h"
#include "Manager/GameManager.h"
#include "Manager/NativeManager.h"
#include "Tools/ButtonActions.h"
#include "Tools/Pictures.h"
#include "engine/Button.h"
#include "engine/Create.h"
#include "engine/RefPtr.h"

namespace {

// Passed to NativeManager::bannerPosition to place the banner.
constexpr float kBannerY = 120;
// The confirmation button's top edge lies this far below the top of the screen.
constexpr float kTopBand = 100 + 100;
constexpr float kButtonGap = 50;

} // namespace

HelpLayer* HelpLayer::create(std::function<void()> onConfirm, std::function<void()> onReturn)
{
    return engine::createWith(new HelpLayer(), [&](HelpLayer& layer) {
        return layer.init(std::move(onConfirm), std::move(onReturn));
    });
}

bool HelpLayer::init(std::function<void()> onConfirm, std::function<void()> onReturn)
{
    if (!DialogShape::initDialog(*this, engine::Color4B{255, 255, 255, 255})) {
        return false;
    }
    const float w = getContentSize().width;
    const float h = getContentSize().height;

    engine::Button* confirmation = buttonOrEmpty("image/help/btn_confirmation.png");
    const float confirmationHeight = confirmation->getContentSize().height;
    // Measured down from the top: on a screen 1136 high, a button 100 high is centred at 1136 -
    // 200 - 50 = 886.
    confirmation->setPosition(engine::Vec2{w / 2, h - kTopBand - confirmationHeight / 2});
    confirmation->setName("confirmation_button");
    // The opener closes the dialog from inside onConfirm: nothing here may follow it.
    ButtonActions::onRelease(confirmation, [onConfirm = std::move(onConfirm)] {
        if (onConfirm) {
            onConfirm();
        }
    });
    addChild(confirmation);

    engine::Button* back = buttonOrEmpty("image/help/btn_return.png");
    const float backHeight = back->getContentSize().height;
    // From the centre above, down half that button, the gap and half this one: with 886 and a
    // height of 80, 886 - 50 - 50 - 40 = 746.
    back->setPosition(engine::Vec2{
        w / 2, confirmation->getPositionY() - confirmationHeight / 2 - kButtonGap - backHeight / 2});
    back->setName("return_button");
    ButtonActions::onRelease(back, [this, onReturn = std::move(onReturn)] {
        // Leaving the scene may drop the last reference to the dialog before close() runs.
        engine::RefPtr<HelpLayer> keep(this);
        // An empty callback is allowed; the dialog still closes.
        if (onReturn) {
            onReturn();
        }
        close();
    });
    addChild(back);

    // Shown at the end of the build, so a failed initDialog leaves no banner behind.
    NativeManager::showRectangle(NativeManager::bannerPosition(kBannerY), true);

    DialogShape::swallowTouches(*this);
    return true;
}

void HelpLayer::close()
{
    // Removing the dialog directly would leave the banner on screen, as nothing else in this class
    // hides it.
    NativeManager::hideRectangle();
    removeFromParent();
}
