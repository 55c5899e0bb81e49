#pragma once

#include <string>

namespace engine::testing {
class Harness;
}

// Each writes its PNGs into `dir` (ending with '/') and returns false when one could not be
// drawn or saved. One harness at a time: they run one after another.
namespace sheets {

// Saves the harness's current frame as `path` and names it on stdout (or the failure on stderr).
bool save(engine::testing::Harness& harness, const std::string& path);

// Text of several sizes, colours, widths and alignments, at 1x and 2x.
bool writeLabelSheets(const std::string& dir);
// A chat-like scroll view of bubbles and a button, scrolled part way, then held mid-drag past
// its end (overscroll and the scroll bar).
bool writeChatSheets(const std::string& dir);
// Every kind of chat row: messages and a selected one, stamps, the ad row, the tutorial note,
// the question, a picture, the button row; the ad row again three times as large.
bool writeRowSheets(const std::string& dir);

} // namespace sheets
