#pragma once

#include <string>
#include <vector>

// The records the content documents are read into: value types, copied freely.

// One line of a stage's chat script.
struct TalkData {
    int id = 0;
    std::string charaName;
    int charaId = 0;
    std::string talk;
    // A picture under "image/illust/", or "" for none.
    std::string image;
};

// One stage: its list entry and its chat script.
struct StageInfo {
    int id = 0;
    std::string title;
    int answer = 0;
    std::string question;
    std::string comment;
    std::string hint;
    std::vector<TalkData> talkList;
};
