// The --script parser: any text either parses or fails with "FILE:LINE: reason", and parsed
// steps carry the numbers their kinds promise.
#include "FuzzSupport.h"
#include "ScriptPlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text = fuzz::begin(data, size);
    std::vector<ScriptPlayer::Step> steps;
    std::string error;
    if (ScriptPlayer::parse(text, "fuzz.txt", steps, error)) {
        fuzz::check(error.empty());
        for (const ScriptPlayer::Step& step : steps) {
            fuzz::check(step.line >= 1);
            if (step.kind == ScriptPlayer::Step::Kind::Wait) {
                fuzz::check(step.seconds >= 0);
            }
        }
    } else {
        fuzz::check(error.rfind("fuzz.txt:", 0) == 0);
    }
    return 0;
}
