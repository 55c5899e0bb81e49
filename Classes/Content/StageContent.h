#pragma once

#include <cstddef>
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
    // A stage list is used or stored only when it names every stage the game asks for: the
    // tutorial and the six files' stages. One without them would leave those stages empty on
    // every later start, since a stored copy wins over the packaged file.
    static constexpr int kFirstStage = 0;
    static constexpr int kLastStage = 60;

    // The longest texts their screens hold, in characters (code points); a document with a
    // longer one is refused. A little over what the writers' check allows
    // (tools/content/check_content.py) and well over the packaged content's longest texts,
    // given in brackets.
    static constexpr std::size_t kMaxTitleChars = 15;     // one line of the header bar and of a stage button (9)
    static constexpr std::size_t kMaxNameChars = 12;      // the speaker's name above a bubble (6)
    static constexpr std::size_t kMaxTalkChars = 200;     // one chat bubble, about 18 lines (72)
    static constexpr std::size_t kMaxQuestionChars = 100; // the bubble of the start-reasoning prompt (34)
    static constexpr std::size_t kMaxCommentChars = 200;  // shown as one chat bubble (85)
    static constexpr std::size_t kMaxHintChars = 120;     // the hint dialog's box (35)
    // A picture's file name under image/illust/, in bytes (11).
    static constexpr std::size_t kMaxImageNameBytes = 64;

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
