#pragma once

#include "engine/LayerColor.h"

// The cast list: a white page headed "登場人物紹介" with one button per character, 0 to 7,
// stacked below the title. A button opens that character's profile card on the page and saves
// its screenshot. Modal; positioned by its centre; the header bar raised above it closes it.
class ProfileLayer : public engine::LayerColor {
public:
    static constexpr int kCharacterCount = 8;

    static ProfileLayer* create();
    bool init() override;

private:
    ProfileLayer() = default;
};
