#pragma once

#include <functional>
#include <vector>

#include "engine/LayerColor.h"
#include "engine/RefPtr.h"

namespace engine {
class Button;
class EventListenerCustom;
class Label;
class Sprite;
} // namespace engine

// The hint of the current stage, within the game's allowance: three free hints for the whole
// game, then one for opening the review link, then one per rewarded video. A stage whose hint
// was revealed once shows it at once, free. Modal; positioned by its centre; shows the banner
// while open. It never removes itself: `onClose` (run by the close button) is the opener's
// way to take it away.
class HintLayer : public engine::LayerColor {
public:
    static HintLayer* create(int stageId, std::function<void()> onClose);
    virtual bool init(int stageId, std::function<void()> onClose);

    // Reveals the hint of `stageId` here and stores it as revealed.
    void showHint(int stageId);

    // Leaving the running tree (closed, or its scene gone) ends a pending video request.
    void onExit() override;

private:
    // The colour layer's own init, not hidden by ours; the dialog is built through create only.
    using engine::LayerColor::init;

    HintLayer() = default;
    ~HintLayer() override;

    // The show-hint button; `freeHints` is the count read when the dialog was built.
    void onHintButton(int freeHints, int stageId);
    // Listens for the host's answer to a rewarded video, then asks for one.
    void requestVideo(int stageId);
    void stopWaitingForVideo();

    // Children of this dialog; the reveal changes them after building.
    engine::RefPtr<engine::Sprite> wordSprite;
    engine::RefPtr<engine::Label> messageLabel;
    engine::RefPtr<engine::Button> hintButton;
    // The pair of listeners of a pending video, registered with the event dispatcher.
    std::vector<engine::RefPtr<engine::EventListenerCustom>> videoListeners;
};
