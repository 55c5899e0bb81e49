#pragma once

#include <functional>
#include <vector>

#include "engine/LayerColor.h"

namespace engine {
class Button;
}

// The six files of the game as a grid of two columns and three rows, a lock icon over every
// file that cannot be played yet. Transparent, 640 × 800, positioned by its centre. A release
// on any button, locked or not, reports the file to the owner, who decides what it does.
class FileSelectLayer : public engine::LayerColor {
public:
    static constexpr int kFileCount = 6;
    static constexpr int kStagesPerFile = 10;

    static FileSelectLayer* create();
    bool init() override;

    // Shows or hides every lock icon by the progress stored now.
    void refresh();

    // The first stage of a file: 1, 11, ... 51.
    static int firstStageOf(int file);
    // A file is locked exactly while its first stage is; the rest of its stages play no part.
    static bool isLocked(int file);

    // Set by the owner; called with 1 to 6 on every release of a file button.
    std::function<void(int file)> onSelect;

    // Files 1 to 6 in order; owned by the scene graph.
    const std::vector<engine::Button*>& getFileButtons() const { return fileButtons; }

private:
    FileSelectLayer() = default;

    std::vector<engine::Button*> fileButtons;
};
