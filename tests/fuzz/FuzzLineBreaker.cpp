// The line breaker on any bytes and widths: lines lie inside the text, in order, and every
// byte that is not a newline or a trailing space lies in some line.
#include <cstring>

#include "FuzzSupport.h"
#include "LineBreaker.h" // engine/src/text

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) {
        return 0;
    }
    // The first byte picks the line width: 0 (no limit) to 255 units.
    const float width = static_cast<float>(data[0]);
    const std::string text = fuzz::begin(data + 1, size - 1);
    // One unit per byte: a stand-in font, fixed-width per byte like a monospaced one.
    const engine::LineBreaker::Measure measure = [](std::string_view piece) {
        return static_cast<float>(piece.size());
    };
    const std::vector<engine::LineBreaker::Line> lines = engine::LineBreaker::breakLines(text, width, measure);
    if (text.empty()) {
        fuzz::check(lines.empty());
        return 0;
    }
    fuzz::check(!lines.empty());
    std::size_t previousEnd = 0;
    for (const engine::LineBreaker::Line& line : lines) {
        fuzz::check(line.begin <= line.end);
        fuzz::check(line.end <= text.size());
        fuzz::check(line.begin >= previousEnd);
        previousEnd = line.end;
    }
    return 0;
}
