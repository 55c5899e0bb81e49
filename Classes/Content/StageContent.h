#pragma once

#include <string>
#include <utility>
#include <vector>

#include <picojson.h>

#include "Content/StageRecords.h"

// Reads the two content documents (the stage list and a stage's chat script) from JSON text
// and says everything that is wrong with them. A document with any rejecting problem is not
// used at all; the game then falls back to its next source.
class StageContent {
public:
    struct Problem {
        // Element of the top-level array, or -1 for the document as a whole.
        int index = -1;
        // The key concerned, or "".
        std::string key;
        std::string reason;
        // False for problems the game mends on its own (a picture name that leaves the
        // picture folder counts as no picture).
        bool rejects = true;
    };

    // True when `text` is a valid stage list; `out` then holds its records (without scripts).
    [[nodiscard]] static bool readStageList(const std::string& text,
                                            std::vector<StageInfo>& out,
                                            std::vector<Problem>* problems = nullptr);
    using IndexedStageInfo = std::pair<int, StageInfo>;
    // For the content checker: every problem of a stage list, and the elements that are sound
    // by themselves with their index, even when the document is rejected.
    static void readSoundStageListElements(const std::string& text, std::vector<IndexedStageInfo>& out,
                                           std::vector<Problem>& problems);

    // True when `text` is a valid stage script; `out` then holds its lines.
    [[nodiscard]] static bool readStageScript(const std::string& text,
                                              std::vector<TalkData>& out,
                                              std::vector<Problem>* problems = nullptr);

    // Whether "image/illust/" + `name` stays inside the picture folder: relative, no "..",
    // no backslash or NUL.
    static bool isSafeImageName(const std::string& name);
};
