#pragma once

#include <ostream>
#include <string>
#include <vector>

// Checks a content folder the way the game will read it, for the people who write stages:
// StageList.json and every Stage<n>.json, each problem named by file, element index and key.
class ContentChecker {
public:
    struct Problem {
        std::string file;
        // Element of the top-level array, or -1 for the file as a whole.
        int index = -1;
        std::string key;
        std::string reason;
    };

    static constexpr int kFirstStage = 0;
    static constexpr int kLastStage = 60;
    static constexpr int kTutorialMinLines = 14;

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

    std::string dataDir_;
    std::string resourceRoot_;
    std::vector<Problem> problems_;
};
