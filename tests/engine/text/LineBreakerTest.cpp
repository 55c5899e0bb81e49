// The line breaker on its own, below the label (which hands it only sound text): any bytes
// give lines that cover them all, with nothing read outside the text.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

// A private header of the engine, not on the tests' include path.
#include "../../../engine/src/text/LineBreaker.h"

namespace {

using engine::LineBreaker;

TEST(LineBreaker, BrokenUtf8IsCoveredWholeAndNeverReadPast) {
    // One unit per byte: a line of at most four bytes unless a case says otherwise.
    auto measure = [](std::string_view piece) { return static_cast<float>(piece.size()); };
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
        float width = 4;
    };
    const std::vector<Case> cases = {
        {"a cut-off sequence alone", "\xE3\x81", {"\xE3\x81"}},
        {"a byte that starts nothing", "\xFF", {"\xFF"}},
        {"a cut-off emoji alone", "\xF0\x9F\x98", {"\xF0\x9F\x98"}},
        {"a cut-off sequence at the end", "ab\xE3\x81", {"ab\xE3\x81"}},
        {"broken bytes cut by force", "\xFF\xFF\xFF\xFF\xFF\xFF", {"\xFF\xFF\xFF\xFF", "\xFF\xFF"}},
        {"a newline after a cut-off sequence", "\xE3\x81\n", {"\xE3\x81", ""}},
        {"a NUL", std::string("a\0b", 3), {std::string("a\0b", 3)}},
        {"U+FFFF, the break library's end of text", "a\xEF\xBF\xBF b", {"a\xEF\xBF\xBF", "b"}},
        // A flag is two letters of four bytes: the line breaks before it, not between them.
        {"a flag after letters", "ab\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5",
         {"ab", "\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5"}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines;
        for (const LineBreaker::Line& line : LineBreaker::breakLines(c.text, c.width, measure)) {
            ASSERT_LE(line.begin, line.end);
            ASSERT_LE(line.end, c.text.size());
            lines.push_back(c.text.substr(line.begin, line.end - line.begin));
        }
        EXPECT_EQ(lines, c.lines);
    }
}

} // namespace
