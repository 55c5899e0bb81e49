#pragma once

#include "engine/LayerColor.h"

// The how-to-play card over the darkened chat, with a close button and a box to tick for not
// seeing it again. The box's state is stored ("hideTutorialDialog") and flushed on every tap.
// Modal; positioned by its centre; removes itself when closed.
class DescriptionDialogLayer : public engine::LayerColor {
public:
    // The store key: true once the player has asked not to see the card again.
    static constexpr const char* kHideKey = "hideTutorialDialog";

    static DescriptionDialogLayer* create();
    bool init() override;

private:
    DescriptionDialogLayer() = default;
};
