#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "Content/StageContent.h"
#include "Content/StageRecords.h"

// Checks a content folder the way the game will read it, for the people who write stages:
// StageList.json and every Stage<n>.json, each problem named by file, element index and key.
// The only home of the structural rules; tools/content/check_content.py runs it through
// `talk_mystery --check-content` and adds the editorial ones.
class ContentChecker {
public:
    struct Problem {
        std::string file;
        // Element of the top-level array, or -1 for the file as a whole.
        int index = -1;
        std::string key;
        std::string reason;
    };

    static constexpr int kFirstStage = StageContent::kFirstStage;
    static constexpr int kLastStage = StageContent::kLastStage;
    static constexpr int kTutorialStage = 0;
    // The tutorial's reasoning part removes its last line (it has no ad row to remove) and
    // then scrolls to its fourteenth row, so it needs one line more than that.
    static constexpr int kTutorialScrollRow = 14;
    static constexpr int kTutorialMinLines = kTutorialScrollRow + 1;

    // `dataDir` holds the JSON documents; pictures and icons are looked up under
    // `resourceRoot` ("image/illust/...", "image/icon/icon_<id>.png").
    ContentChecker(std::string dataDir, std::string resourceRoot);

    // Runs every check; true when there is no problem.
    bool run();
    const std::vector<Problem>& problems() const { return problems_; }
    // One line per problem: "File: element N: key: reason" ("-" for no element or key).
    void print(std::ostream& out) const;

private:
    void add(const std::string& file, int index, const std::string& key, const std::string& reason);
    bool fileExists(const std::string& path) const;
    // What the game's reader lets pass but a writer did not mean: keys it ignores and
    // numbers it truncates.
    void checkShape(const std::string& file, const std::string& text,
                    const std::vector<std::string>& keys, const std::vector<std::string>& numbers);
    // Where the stage's answer may lie in its script of `lines` lines.
    void checkAnswer(const std::string& listFile, int listIndex, const StageInfo& info,
                     const std::string& file, const std::vector<TalkData>& lines);

    std::string dataDir_;
    std::string resourceRoot_;
    std::vector<Problem> problems_;
};
