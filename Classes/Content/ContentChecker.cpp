/*
 * Checks the stage list and the stage scripts on disk and collects what is wrong with them. run()
 * reads the list first, because its entries decide which further scripts to look for and which
 * answer each script is held to. Each file goes through the content reader, whose problems are
 * copied over, and then through checkShape() for what the reader's result does not show. Problems
 * gather in one list in the order found, which print() writes out; a problem in one file does not
 * stop the others from being checked.
 */
#include "Content/ContentChecker.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "Content/JsonReader.h"
#include "Content/StageContent.h"
#include "engine/StringUtils.h"

namespace {

// The speaker id that marks a line as a note: such a line cannot be the answer and needs no icon.
constexpr int kNoteChara = 16;

// The keys allowed in a list element and in a script line. Each numbers list is a subset of its
// keys list, and a key must be in both to have its value checked for a fraction.
const std::vector<std::string> kListKeys = {"id", "title", "answer", "question", "comment", "hint"};
const std::vector<std::string> kListNumbers = {"id", "answer"};
const std::vector<std::string> kLineKeys = {"id", "chara_name", "chara_id", "talk", "image"};
const std::vector<std::string> kLineNumbers = {"id", "chara_id"};

bool contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Nothing is returned when the file cannot be opened or reading breaks off. An empty file gives an
// empty string instead, so it goes on to the reader and is not reported as missing.
std::optional<std::string> readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    return text.str();
}

} // namespace

ContentChecker::ContentChecker(std::string dataDir, std::string resourceRoot)
    : dataDir_(std::move(dataDir)), resourceRoot_(std::move(resourceRoot))
{
}

void ContentChecker::add(const std::string& file, int index, const std::string& key,
                         const std::string& reason)
{
    problems_.push_back({file, index, key, reason});
}

bool ContentChecker::fileExists(const std::string& path) const
{
    std::error_code error;
    // With the error code, a path that cannot be examined counts as absent instead of throwing.
    // Directories do not count as files either.
    return std::filesystem::is_regular_file(std::filesystem::path(resourceRoot_) / path, error);
}

// Looks at the raw document for two things: keys outside `keys`, and fractions under the keys in
// `numbers`. It parses the text again, because the stage data made by the reader holds neither.
void ContentChecker::checkShape(const std::string& file, const std::string& text,
                                const std::vector<std::string>& keys, const std::vector<std::string>& numbers)
{
    picojson::value document;
    std::string error;
    // A document the reader refused has its problem already.
    if (!JsonReader::parse(text, document, error) || !document.is<picojson::array>()) {
        return;
    }
    const picojson::array& elements = document.get<picojson::array>();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (!elements[i].is<picojson::object>()) {
            // An element that is not an object has no keys to compare.
            continue;
        }
        const int index = static_cast<int>(i);
        for (const auto& [key, value] : elements[i].get<picojson::object>()) {
            if (!contains(keys, key)) {
                add(file, index, key, "unexpected key, the game ignores it");
            } else if (contains(numbers, key) && value.is<double>()) {
                const double number = value.get<double>();
                // Truncation goes towards zero: 2.7 is reported as read as 2, and -1.5 as -1. A
                // value such as 3.0 passes.
                if (std::isfinite(number) && std::trunc(number) != number) {
                    add(file, index, key,
                        engine::format("%g is not a whole number, the game reads it as %g", number, std::trunc(number)));
                }
            }
        }
    }
}

// Tests the answer, a line number counted from 1, against the script it points into. At most one
// problem is added, for the first rule broken. All of them are filed under the stage list, where
// the answer is written, with the script named in the text.
void ContentChecker::checkAnswer(const std::string& listFile, int listIndex, const StageInfo& info,
                                 const std::string& file, const std::vector<TalkData>& lines)
{
    const int count = static_cast<int>(lines.size());
    // The last line is a legal answer in a stage: the row its reasoning part removes is the ad.
    if (info.answer < 1 || info.answer > count) {
        add(listFile, listIndex, "answer",
            engine::format("%d is not a line of %s (1..%d)", info.answer, file.c_str(), count));
        return;
    }
    // For a tutorial of 10 lines this leaves 2 to 9.
    if (info.id == kTutorialStage) {
        // The tutorial shows its first line as a note, and removes its last line when its
        // reasoning part starts: its answer lies between them.
        if (info.answer == 1) {
            add(listFile, listIndex, "answer",
                engine::format("line 1 of %s is shown as the tutorial's note, it cannot be picked", file.c_str()));
            return;
        }
        if (info.answer == count) {
            add(listFile, listIndex, "answer",
                engine::format("line %d is the last of %s, which the tutorial's reasoning part removes "
                               "(the answer must be one of lines 2..%d)",
                               info.answer, file.c_str(), count - 1));
            return;
        }
    }
    // Line numbers start at 1 and the vector at 0, so answer 3 is lines[2].
    const TalkData& answerLine = lines[static_cast<std::size_t>(info.answer - 1)];
    if (answerLine.charaId == kNoteChara) {
        add(listFile, listIndex, "answer",
            engine::format("line %d of %s is a note, it cannot be selected", info.answer, file.c_str()));
    } else if (!answerLine.image.empty()) {
        add(listFile, listIndex, "answer",
            engine::format("line %d of %s is a picture, it cannot be selected", info.answer, file.c_str()));
    }
}

bool ContentChecker::run()
{
    // A second run starts afresh instead of adding to the first one's problems.
    problems_.clear();
    const std::filesystem::path data(dataDir_);

    // The stage list.
    const std::string listFile = "StageList.json";
    // Each entry pairs an element's position in the file with its stage data, so that later
    // problems can still name the element.
    std::vector<StageContent::IndexedStageInfo> stages;
    if (std::optional<std::string> text = readWholeFile((data / listFile).string())) {
        // The reader names every problem, stages that are missing included.
        std::vector<StageContent::Problem> found;
        StageContent::readSoundStageListElements(*text, stages, found);
        for (const auto& problem : found) {
            add(listFile, problem.index, problem.key, problem.reason);
        }
        checkShape(listFile, *text, kListKeys, kListNumbers);
    } else {
        // Index -1 and an empty key stand for the file as a whole; print() shows both as "-".
        add(listFile, -1, "", "file is missing");
    }

    // Duplicate stage numbers: the later wins in the game.
    std::map<int, std::size_t> entryOf; // stage number -> position in `stages`, the later wins
    for (std::size_t i = 0; i < stages.size(); ++i) {
        const auto& [index, info] = stages[i];
        // emplace() leaves an existing entry alone and returns it, which is how a repeat is
        // noticed.
        auto [it, inserted] = entryOf.emplace(info.id, i);
        if (!inserted) {
            add(listFile, index, "id",
                engine::format("stage %d is listed twice (also element %d)", info.id,
                               stages[it->second].first));
            // Moved on after the report: with stage 5 at elements 4, 9 and 12, the problem at 9
            // names 4 and the one at 12 names 9. The answer check then uses element 12.
            it->second = i;
        }
    }

    // Every script: the stages 0-60 and any other number the list names.
    std::set<int> numbers;
    for (int stage = kFirstStage; stage <= kLastStage; ++stage) {
        numbers.insert(stage);
    }
    for (const auto& [stage, index] : entryOf) {
        numbers.insert(stage);
    }
    // Shared by all scripts, so a missing icon is reported once, at the first line that uses it.
    std::set<int> iconsChecked;
    for (int stage : numbers) {
        const std::string file = engine::format("Stage%d.json", stage);
        std::optional<std::string> text = readWholeFile((data / file).string());
        if (!text) {
            add(file, -1, "", "file is missing");
            continue;
        }
        std::vector<TalkData> lines;
        std::vector<StageContent::Problem> found;
        const bool valid = StageContent::readStageScript(*text, lines, &found);
        for (const auto& problem : found) {
            add(file, problem.index, problem.key, problem.reason);
        }
        // Runs even when the reader refused the script, so key problems are reported in the same
        // pass.
        checkShape(file, *text, kLineKeys, kLineNumbers);
        // Without a valid script the lines cannot be relied on, so the checks on them are skipped.
        if (!valid) {
            continue;
        }
        // An empty script gets this one problem, not further ones about its length or its answer.
        if (lines.empty()) {
            add(file, -1, "", "has no lines");
            continue;
        }
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto& line = lines[i];
            const int index = static_cast<int>(i);
            // The element at index 4 must have id 5. The loop goes on after a mismatch, so one
            // skipped number is reported for each line after it too.
            if (line.id != index + 1) {
                add(file, index, "id",
                    engine::format("is %d; lines are numbered 1..n in order, expected %d", line.id, index + 1));
            }
            if (!line.image.empty()) {
                // Tested before the file is looked for, so a name like "../a.png" is refused and
                // not followed out of the picture folder.
                if (line.image.find('/') != std::string::npos || line.image.front() == '.') {
                    add(file, index, "image",
                        "\"" + JsonReader::excerpt(line.image) + "\" must be a plain file name in image/illust/");
                } else if (!fileExists("image/illust/" + line.image)) {
                    add(file, index, "image", "missing picture image/illust/" + line.image);
                }
            }
            // The order matters: notes are ruled out before the insert, and the insert succeeds
            // only for an id not seen yet.
            if (line.charaId != kNoteChara && iconsChecked.insert(line.charaId).second) {
                const std::string icon = engine::format("image/icon/icon_%d.png", line.charaId);
                if (!fileExists(icon)) {
                    add(file, index, "chara_id", "missing icon " + icon);
                }
            }
        }
        if (stage == kTutorialStage && static_cast<int>(lines.size()) < kTutorialMinLines) {
            add(file, -1, "",
                engine::format("the tutorial has %zu lines, it needs at least %d: its reasoning part removes "
                               "the last line, then scrolls to row %d",
                               lines.size(), kTutorialMinLines, kTutorialScrollRow));
        }

        auto entry = entryOf.find(stage);
        // A script that the list does not name, or not in a usable element, has no answer to
        // check.
        if (entry != entryOf.end()) {
            const auto& [listIndex, info] = stages[entry->second];
            checkAnswer(listFile, listIndex, info, file, lines);
        }
    }
    // True only when nothing at all was added, by the reader or by the checks here.
    return problems_.empty();
}

// Writes one line for each problem, for example "Stage3.json: element 4: id: is 6; lines are
// numbered 1..n in order, expected 5". Elements are counted from 0, unlike the lines in the
// messages.
void ContentChecker::print(std::ostream& out) const
{
    for (const Problem& problem : problems_) {
        out << problem.file << ": element ";
        if (problem.index < 0) {
            out << '-';
        } else {
            out << problem.index;
        }
        out << ": " << (problem.key.empty() ? "-" : problem.key) << ": " << problem.reason << '\n';
    }
}
