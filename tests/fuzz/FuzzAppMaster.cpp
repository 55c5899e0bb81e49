// The app-master document as start-up takes it: read with the app master's size cap, then its
// stage list and each stage script member through the same validation as stored copies.
#include <string>
#include <vector>

#include "Content/JsonReader.h"
#include "Content/StageContent.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text = fuzz::begin(data, size);
    picojson::value document;
    std::string error;
    if (!JsonReader::parse(text, document, error, JsonReader::kAppMasterMaxBytes) ||
        !document.is<picojson::object>()) {
        return 0;
    }
    for (const auto& [key, member] : document.get<picojson::object>()) {
        if (!member.is<std::string>()) {
            continue;
        }
        const std::string& body = member.get<std::string>();
        std::vector<StageContent::Problem> problems;
        if (key == "StageList") {
            std::vector<StageInfo> stages;
            (void)StageContent::readStageList(body, stages, &problems);
        } else if (key.rfind("Stage", 0) == 0) {
            std::vector<TalkData> lines;
            (void)StageContent::readStageScript(body, lines, &problems);
        }
    }
    return 0;
}
