// The JSON reader with the content limits: never crashes, and what it accepts is within them.
#include <algorithm>

#include "Content/JsonReader.h"
#include "FuzzSupport.h"

namespace {

std::size_t depthOf(const picojson::value& value)
{
    std::size_t deepest = 0;
    if (value.is<picojson::array>()) {
        for (const picojson::value& element : value.get<picojson::array>()) {
            deepest = std::max(deepest, depthOf(element));
        }
        return deepest + 1;
    }
    if (value.is<picojson::object>()) {
        for (const auto& [key, member] : value.get<picojson::object>()) {
            deepest = std::max(deepest, depthOf(member));
        }
        return deepest + 1;
    }
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text = fuzz::begin(data, size);
    picojson::value value;
    std::string error;
    if (JsonReader::parse(text, value, error)) {
        fuzz::check(error.empty());
        fuzz::check(text.size() <= JsonReader::kContentMaxBytes);
        fuzz::check(depthOf(value) <= JsonReader::kContentMaxDepth);
    } else {
        fuzz::check(value.is<picojson::null>());
        fuzz::check(!error.empty());
        // An error quotes at most a short excerpt of the text, never the document.
        fuzz::check(error.size() <= 4 * JsonReader::kExcerptMaxBytes + 200);
    }
    fuzz::check(JsonReader::excerpt(text).size() <= JsonReader::kExcerptMaxBytes);
    return 0;
}
