#pragma once

#include <optional>
#include <string>

#include "engine/Vec2.h"

// Finds what a script's named steps press in the running game, so that a script can play the
// game without knowing where things are: a file or a stage of the stage select's lists, the
// start-reasoning button and its prompt, a chat row by its script line, the answer button,
// the close or OK button of the topmost dialog, or any button by its name.
// Each answers the point to press in design coordinates, or nothing with the reason in `why`.
// Main thread only.
class ScriptTargets {
public:
    // File `file`'s button while the file list is on screen; nothing for a locked file.
    static std::optional<engine::Vec2> fileButton(int file, std::string& why);
    // Stage `stage`'s row while the stage list shows its file; nothing for a locked stage.
    static std::optional<engine::Vec2> stageRow(int stage, std::string& why);
    static std::optional<engine::Vec2> startButton(std::string& why);
    static std::optional<engine::Vec2> reasoningPromptButton(std::string& why);
    // Scrolls the chat so that the row of script line `line` shows, then answers its bubble.
    static std::optional<engine::Vec2> chatLine(int line, std::string& why);
    static std::optional<engine::Vec2> answerButton(std::string& why);
    // The close of what the host shows over the game (its interstitial), if any; else the
    // topmost dialog's close or OK button; on the tap-to-continue screen, the screen.
    static std::optional<engine::Vec2> closeButton(std::string& why);
    // A button of that name: in the topmost dialog first, else anywhere in the running scene.
    static std::optional<engine::Vec2> button(const std::string& name, std::string& why);

    // Whether something the host draws over the game (an ad, its own dialog) lies on `point`,
    // so that a touch there would never reach the game; `why` then names it.
    static bool hostCovers(engine::Vec2 point, std::string& why);

    ScriptTargets() = delete;
};
