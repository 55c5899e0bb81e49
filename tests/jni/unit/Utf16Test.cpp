/*
 * Checks the UTF-8 and UTF-16 conversions against tables of expected strings. Valid text must
 * survive both directions unchanged, while malformed input must still convert, with U+FFFD
 * standing in for what cannot be read. The tests share no state and can run in any order.
 */
#include <string>

#include <gtest/gtest.h>

#include "Utf16.h"

namespace {

TEST(Utf16, ValidTextConvertsBothWays)
{
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"", u""},
        {"ascii", u"ascii"},
        {"ダメ男をつかまえました！\n#zanmo男", u"ダメ男をつかまえました！\n#zanmo男"},
        {"🎉", u"\xD83C\xDF89"},
        {"𠮷野家", u"\xD842\xDFB7野家"},
        {"\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xF4\x8F\xBF\xBF",
         u"\x0080\x07FF\x0800\xD7FF\xE000\xDBFF\xDFFF"}, // the edges of each length
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(utf16::fromUtf8(c.utf8), c.utf16);
        EXPECT_EQ(utf16::toUtf8(c.utf16), c.utf8);
    }
}

// A cut-off sequence counts as one unit: E3 81 gives one U+FFFD. In ED A0 80 the A0 may not follow
// ED, so all three bytes fail separately and give three.
TEST(Utf16, InvalidBytesBecomeOneReplacementPerMaximalSubpart)
{
    struct Case {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"stray continuation", "a\x80" "b", u"a\uFFFDb"},
        {"invalid lead bytes", "\xC0\xC1\xF5\xFF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlong three bytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"truncated at end", "ok\xE3\x81", u"ok\uFFFD"},
        {"truncated before ASCII", "\xF0\x9F\x8E" "x", u"\uFFFDx"},
        {"truncated then valid", "\xE3\x81\xE3\x81\x82", u"\uFFFD\u3042"},
        {"embedded NUL kept", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf16::fromUtf8(c.utf8), c.utf16);
    }
}

TEST(Utf16, UnpairedSurrogatesBecomeReplacement)
{
    // The literal is split because an "a" straight after \xD83C would be read as one more hex
    // digit.
    EXPECT_EQ(utf16::toUtf8(u"\xD83C" "a"), "\xEF\xBF\xBD" "a");
    EXPECT_EQ(utf16::toUtf8(u"a\xDF89"), "a\xEF\xBF\xBD");
    // Low before high is not a pair, so each half is replaced by itself.
    EXPECT_EQ(utf16::toUtf8(u"\xDF89\xD83C"), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

} // namespace
