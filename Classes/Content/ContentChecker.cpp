#include "Content/ContentChecker.h"

#include <climits>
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

constexpr int kNoteChara = 16;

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
    return std::filesystem::is_regular_file(std::filesystem::path(resourceRoot_) / path, error);
}

bool ContentChecker::run()
{
    problems_.clear();
    const std::filesystem::path data(dataDir_);

    // The stage list.
    const std::string listFile = "StageList.json";
    std::vector<StageContent::IndexedStageInfo> stages;
    bool listRead = false;
    std::set<int> namedStages;
    if (std::optional<std::string> text = readWholeFile((data / listFile).string())) {
        std::vector<StageContent::Problem> found;
        StageContent::readSoundStageListElements(*text, stages, found);
        for (const auto& problem : found) {
            add(listFile, problem.index, problem.key, problem.reason);
        }
        // A document that is not an array of elements says nothing about its stages.
        listRead = found.empty() || found.front().index >= 0;
        // Elements with a problem of their own still name their stage.
        picojson::value document;
        std::string error;
        if (listRead && JsonReader::parse(*text, document, error)) {
            for (const picojson::value& element : document.get<picojson::array>()) {
                if (element.is<picojson::object>() && element.contains("id") && element.get("id").is<double>()) {
                    const double id = element.get("id").get<double>();
                    if (id > INT_MIN && id < INT_MAX) {
                        namedStages.insert(static_cast<int>(id));
                    }
                }
            }
        }
    } else {
        add(listFile, -1, "", "file is missing");
    }

    // Stage numbers: duplicates and the range the game asks for.
    std::map<int, std::size_t> entryOf; // stage number -> position in `stages`, the later wins
    for (std::size_t i = 0; i < stages.size(); ++i) {
        const auto& [index, info] = stages[i];
        auto [it, inserted] = entryOf.emplace(info.id, i);
        if (!inserted) {
            add(listFile, index, "id",
                engine::format("stage %d is listed twice (also element %d)", info.id,
                               stages[it->second].first));
            it->second = i;
        }
    }
    if (listRead) {
        for (int stage = kFirstStage; stage <= kLastStage; ++stage) {
            if (!entryOf.count(stage) && !namedStages.count(stage)) {
                add(listFile, -1, "id", engine::format("stage %d is missing", stage));
            }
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
        if (!valid) {
            continue;
        }
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto& line = lines[i];
            const int index = static_cast<int>(i);
            if (line.id != index + 1) {
                add(file, index, "id",
                    engine::format("is %d; lines are numbered 1..n in order, expected %d", line.id, index + 1));
            }
            if (!line.image.empty() && !fileExists("image/illust/" + line.image)) {
                add(file, index, "image", "missing picture image/illust/" + line.image);
            }
            if (line.charaId != kNoteChara && iconsChecked.insert(line.charaId).second) {
                const std::string icon = engine::format("image/icon/icon_%d.png", line.charaId);
                if (!fileExists(icon)) {
                    add(file, index, "chara_id", "missing icon " + icon);
                }
            }
        }
        if (stage == 0 && static_cast<int>(lines.size()) < kTutorialMinLines) {
            add(file, -1, "", engine::format("the tutorial has %zu lines, it needs at least %d",
                                             lines.size(), kTutorialMinLines));
        }

        auto entry = entryOf.find(stage);
        if (entry == entryOf.end()) {
            continue;
        }
        const auto& [listIndex, info] = stages[entry->second];
        if (info.answer < 1 || info.answer > static_cast<int>(lines.size())) {
            add(listFile, listIndex, "answer",
                engine::format("%d is not a line of %s (1..%zu)", info.answer, file.c_str(), lines.size()));
            continue;
        }
        const auto& answerLine = lines[static_cast<std::size_t>(info.answer - 1)];
        if (answerLine.charaId == kNoteChara) {
            add(listFile, listIndex, "answer",
                engine::format("line %d of %s is a note, it cannot be selected", info.answer, file.c_str()));
        } else if (!answerLine.image.empty()) {
            add(listFile, listIndex, "answer",
                engine::format("line %d of %s is a picture, it cannot be selected", info.answer, file.c_str()));
        }
    }
    return problems_.empty();
}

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
