#pragma once

#include <map>
#include <string>
#include <vector>

#include "Content/StageRecords.h"
#include "Tools/Singleton.h"

// All stage content in memory: the stage list and every stage's chat script, loaded once at
// start-up from the app master, the stored copies of earlier remote text or the packaged
// files, in that order of preference. Main thread only.
class StageManager : public Singleton<StageManager> {
public:
    // The content records (Content/StageRecords.h) under the names the game has always used.
    using TalkData = ::TalkData;
    using StageInfo = ::StageInfo;

    // Loads everything. Call once, after the app-master request has ended.
    void initialize();
    void initStageList();
    // The script of stage `stage` from its best valid source; empty when none is valid.
    std::vector<TalkData> getTalkData(int stage);
    // A copy of the last record with that stage number; for an unknown number a record with
    // that number, answer 0 (no line has it) and nothing else.
    StageInfo getStageInfo(int stage) const;
    // Every record in stage list order.
    const std::vector<StageInfo>& getStageList() const { return stageList_; }

    // Tests only: forgets what initialize() loaded, so a test can start the game again in the
    // same process.
    void resetForTests() { stageList_.clear(); }

private:
    friend class Singleton<StageManager>;
    StageManager() = default;

    std::vector<StageInfo> stageList_;
    // Remote texts this load took, by store key: stored together once everything is read.
    std::map<std::string, std::string> remoteCopies_;
};
