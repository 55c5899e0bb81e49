// Stage-list and stage-script validation: never crashes, and an accepted document keeps the
// limits the screens rely on.
#include <vector>

#include "Content/StageContent.h"
#include "FuzzSupport.h"
#include "Utf8.h" // engine/src/text

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text = fuzz::begin(data, size);

    std::vector<StageInfo> stages;
    std::vector<StageContent::Problem> problems;
    // An accepted list may hold no text that cannot be drawn; after a refusal the contents of
    // stages are not looked at.
    if (StageContent::readStageList(text, stages, &problems)) {
        for (const StageInfo& stage : stages) {
            fuzz::check(engine::utf8::isDrawable(stage.title));
            fuzz::check(engine::utf8::isDrawable(stage.hint));
        }
    }
    std::vector<StageContent::IndexedStageInfo> sound;
    // The list is shared by the three readers and emptied between them.
    problems.clear();
    // Only its running to the end matters here: neither the elements it reads nor the problems it
    // lists are checked.
    StageContent::readSoundStageListElements(text, sound, problems);

    std::vector<TalkData> lines;
    problems.clear();
    if (StageContent::readStageScript(text, lines, &problems)) {
        for (const TalkData& line : lines) {
            fuzz::check(engine::utf8::isDrawable(line.charaName));
            fuzz::check(engine::utf8::isDrawable(line.talk));
        }
    }
    return 0;
}
