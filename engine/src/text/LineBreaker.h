#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace engine {

// Splits UTF-8 text into lines no wider than a given width, at the places the Unicode
// line-breaking rules allow (libunibreak, Japanese tailoring): between ideographs and kana,
// never before closing brackets and punctuation (。、」）!?…) and never after opening brackets
// (「（). A run with no allowed break that is wider than the line is cut between characters.
// Mandatory breaks ("\n", "\r\n", U+2028) always end a line. Any bytes are safe: a broken or
// cut-off UTF-8 sequence counts as one U+FFFD character, and every byte lies in some line.
class LineBreaker {
public:
    // Byte range of one line in the text, without trailing spaces and without the newline.
    struct Line {
        std::size_t begin = 0;
        std::size_t end = 0;
    };
    // Width of a piece of text in the caller's units.
    using Measure = std::function<float(std::string_view)>;

    // The advance of one character alone, if known: lets most measuring be skipped.
    using Advance = std::function<float(char32_t)>;

    // maxWidth <= 0 means no limit (only mandatory breaks). Empty text gives no lines; a
    // newline at the very end gives a last, empty line. Widths always come from `measure`;
    // `advance` only guides the search.
    static std::vector<Line> breakLines(std::string_view text, float maxWidth,
                                        const Measure& measure, const Advance& advance = {});
};

} // namespace engine
