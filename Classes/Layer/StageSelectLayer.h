#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/LayerColor.h"

namespace engine {
class Button;
}

// The ten stages of one file, one row each: "number.title" and an icon for the stage's
// progress. A release on a row of a stage that is not locked reports the stage to the owner;
// a locked row ignores it silently. Transparent, 640 × 800, positioned by its centre. The rows
// are built once and refilled by setCell.
class StageSelectLayer : public engine::LayerColor {
public:
    static constexpr int kRowCount = 10;

    static StageSelectLayer* create();
    bool init() override;

    // Shows the stages of `file` (1 to 6): titles, icons, and rows named "stage_button_<n>".
    void setCell(int file);
    // Reads titles and progress again for the file last shown.
    void refresh();
    // The icon of the stage's progress stored now; "" for a state the game does not know.
    static std::string getStateImage(int stage);

    // Set by the owner; called with the stage number when an open or cleared row is released.
    std::function<void(int stage)> onSelect;

    // 0 until the first setCell.
    int getFileNumber() const { return fileNumber; }
    // Top to bottom; owned by the scene graph.
    const std::vector<engine::Button*>& getStageButtons() const { return stageButtons; }

private:
    StageSelectLayer() = default;

    int fileNumber = 0;
    std::vector<engine::Button*> stageButtons;
};
