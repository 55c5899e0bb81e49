#include "Manager/StageManager.h"

#include <map>
#include <optional>

#include "AppInfo/AppInfo.h"
#include "Content/StageContent.h"
#include "engine/FileUtils.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/StringUtils.h"

namespace {

struct Source {
    std::string remoteKey; // member of the app master
    std::string storeKey;  // stored copy of earlier remote text
    std::string file;      // packaged document
};

template <typename Record>
using Reader = bool (*)(const std::string&, std::vector<Record>&, std::vector<StageContent::Problem>*);

void logRejection(const std::string& what, const std::vector<StageContent::Problem>& problems)
{
    for (const auto& problem : problems) {
        if (problem.rejects) {
            engine::log("%s rejected: element %d: %s: %s", what.c_str(), problem.index,
                        problem.key.empty() ? "-" : problem.key.c_str(), problem.reason.c_str());
            return;
        }
    }
}

// Problems the reader mended on its own (a picture name leaving its folder), once per load.
void logMended(const std::string& what, const std::vector<StageContent::Problem>& problems)
{
    for (const auto& problem : problems) {
        if (!problem.rejects) {
            engine::log("%s: element %d: %s: %s", what.c_str(), problem.index, problem.key.c_str(),
                        problem.reason.c_str());
        }
    }
}

// The records of the first valid source: the app master (its text then goes to `copies`, to
// be stored for later runs), the stored copy, the packaged file. A source that fails
// validation is passed over and logged with its first problem.
template <typename Record>
std::vector<Record> loadDocument(const Source& source, Reader<Record> read, std::map<std::string, std::string>& copies)
{
    std::vector<Record> records;
    std::vector<StageContent::Problem> problems;

    const picojson::value& remote = AppInfo::getInstance()->appMaster[source.remoteKey];
    if (!remote.is<picojson::null>()) {
        if (!remote.is<std::string>()) {
            engine::log("remote %s rejected: not a string", source.remoteKey.c_str());
        } else if (read(remote.get<std::string>(), records, &problems)) {
            logMended("remote " + source.remoteKey, problems);
            copies[source.storeKey] = remote.get<std::string>();
            return records;
        } else {
            logRejection("remote " + source.remoteKey, problems);
        }
    }

    problems.clear();
    const std::string copy = engine::KeyValueStore::shared().getString(source.storeKey, "");
    if (!copy.empty()) {
        if (read(copy, records, &problems)) {
            logMended("stored " + source.storeKey, problems);
            return records;
        }
        logRejection("stored " + source.storeKey, problems);
    }

    problems.clear();
    std::optional<std::string> packaged = engine::FileUtils::getInstance().readFile(source.file);
    if (!packaged) {
        engine::log("%s not found", source.file.c_str());
        return {};
    }
    if (read(*packaged, records, &problems)) {
        logMended(source.file, problems);
        return records;
    }
    logRejection(source.file, problems);
    return {};
}

} // namespace

void StageManager::initialize()
{
    initStageList();
}

void StageManager::initStageList()
{
    remoteCopies_.clear();
    std::vector<StageInfo> list = loadDocument<StageInfo>(
        {"StageList", "StageListJson", "StageList.json"}, &StageContent::readStageList, remoteCopies_);
    for (StageInfo& info : list) {
        info.talkList = getTalkData(info.id);
        engine::log("%d", info.id);
        stageList_.push_back(std::move(info));
    }
    if (!remoteCopies_.empty()) {
        // One transaction: a process killed now keeps the earlier copies or these, never a
        // stage whose list entry comes from one document and its chat from another.
        engine::KeyValueStore::shared().setStrings(remoteCopies_);
        engine::KeyValueStore::shared().flush();
        remoteCopies_.clear();
    }
}

std::vector<StageManager::TalkData> StageManager::getTalkData(int stage)
{
    return loadDocument<TalkData>({engine::format("Stage%d", stage), engine::format("Stage%dJson", stage),
                                   engine::format("Stage%d.json", stage)},
                                  &StageContent::readStageScript, remoteCopies_);
}

StageManager::StageInfo StageManager::getStageInfo(int stage) const
{
    StageInfo result;
    result.id = stage;
    for (const StageInfo& info : stageList_) {
        if (info.id == stage) {
            result = info;
        }
    }
    return result;
}
