/*
 * Checks the two layers that turn downloaded or packaged text into stage data. JsonReader decides
 * whether a text is acceptable JSON within bounds of size, depth, number form and string content,
 * and words its errors briefly. StageContent then reads stage lists and scripts from it and
 * reports problems by element index and key. Most tests are tables of cases run through one loop,
 * with helpers that build a complete valid document for a case to spoil in one place. A refused
 * document must leave nothing usable behind: a null value or an empty list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "Content/JsonReader.h"
#include "Content/StageContent.h"
#include "engine/StringUtils.h"

namespace {

// Arrays inside arrays: nested(2) is "[[]]".
std::string nested(std::size_t depth)
{
    return std::string(depth, '[') + std::string(depth, ']');
}

struct ParseCase {
    const char* name;
    std::string text;
    bool valid;
};

TEST(JsonReader, AcceptsOneValueAndRejectsEverythingElse)
{
    // 1e400 is well formed but beyond the range of a double. The text for the size cap has
    // kContentMaxBytes letters plus four bytes of brackets and quotes, so it is four bytes over.
    const std::vector<ParseCase> cases = {
        {"array with white space", " [1, \"a\"] \n\t", true},
        {"trailing garbage", "[1] x", false},
        {"second value", "[1][2]", false},
        {"empty text", "", false},
        {"number too large for a double", "[1e400]", false},
        {"deep nesting", nested(100000), false},
        {"nesting within the limit", nested(JsonReader::kContentMaxDepth), true},
        {"over the size cap", "[\"" + std::string(JsonReader::kContentMaxBytes, 'a') + "\"]", false},
        {"unterminated string", "[\"abc]", false},
    };
    for (const auto& c : cases) {
        picojson::value value;
        std::string error;
        EXPECT_EQ(JsonReader::parse(c.text, value, error), c.valid) << c.name << ": " << error;
        if (!c.valid) {
            EXPECT_FALSE(error.empty()) << c.name;
            // A failed parse must not hand out the part read before the error, such as the [1] in
            // front of the trailing garbage.
            EXPECT_TRUE(value.is<picojson::null>()) << c.name;
        }
    }
}

std::string repeated(const std::string& piece, std::size_t times)
{
    std::string out;
    // The tables ask for up to 125000 pieces, so the room is reserved once.
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

// The parser recurses once per level: nesting is refused before it runs, for objects as for
// arrays (the parser counts arrays only), however large the document.
TEST(JsonReader, NestingIsBoundedForObjectsAsForArrays)
{
    const std::size_t limit = JsonReader::kContentMaxDepth;
    struct Case {
        const char* name;
        std::string text;
        bool valid;
    };
    // The innermost {} is a level of its own, so limit - 1 wrappers around it make exactly the
    // limit: with 8 levels, 7 wrappers and the {}. The mixed case has 4 pairs, which is 8 levels,
    // and the [] inside makes 9. The unclosed case is 4 bytes repeated 125000 times, 500000 bytes
    // in all, and is refused for its depth before its missing ends matter.
    const std::vector<Case> cases = {
        {"arrays at the limit", nested(limit), true},
        {"arrays one past the limit", nested(limit + 1), false},
        {"objects at the limit", repeated(R"({"a":)", limit - 1) + "{}" + std::string(limit - 1, '}'), true},
        {"objects one past the limit", repeated(R"({"a":)", limit) + "{}" + std::string(limit, '}'), false},
        {"objects and arrays mixed past the limit", repeated(R"([{"a":)", limit / 2) + "[]" + repeated("}]", limit / 2), false},
        {"10 000 objects", repeated(R"({"a":)", 10000) + "1" + std::string(10000, '}'), false},
        {"500 KB of objects never closed", repeated(R"({"":)", 125000), false},
        {"brackets inside strings do not count", "[\"" + std::string(1000, '{') + "\"]", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        picojson::value value;
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(JsonReader::parse(c.text, value, error), c.valid) << error;
        // Guards against work that grows badly with depth or size; even the largest text must be
        // settled within a second.
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
        if (!c.valid) {
            // The message spells out 8, while the cases above follow kContentMaxDepth: a change of
            // the limit has to be made here too.
            EXPECT_NE(error.find("nested deeper than 8 levels"), std::string::npos) << error;
        }
    }
}

// RFC 8259: number = [ "-" ] ( "0" / 1-9 *DIGIT ) [ "." 1*DIGIT ] [ ( "e" / "E" ) [ "+" / "-" ] 1*DIGIT ]
TEST(JsonReader, NumbersFollowTheJsonGrammar)
{
    // `value` counts only for valid rows; the refused ones carry 0 as a filler.
    struct Case {
        const char* number;
        bool valid;
        double value;
    };
    // The last row, 1e400, follows the grammar but does not fit a double. For "-0" the comparison
    // cannot see the sign, since -0.0 equals 0.
    const std::vector<Case> cases = {
        {"0", true, 0},          {"-0", true, -0.0},        {"7", true, 7},
        {"1.5", true, 1.5},      {"1e5", true, 1e5},        {"1E-5", true, 1e-5},
        {"-0.0e+0", true, 0},    {"12.25e2", true, 1225},   {"-123", true, -123},
        {"-01", false, 0},       {"012", false, 0},         {"00", false, 0},
        {"2.", false, 0},        {"-2.", false, 0},         {"0.e1", false, 0},
        {"2.e3", false, 0},      {"-.123", false, 0},       {".5", false, 0},
        {"+1", false, 0},        {"1e", false, 0},          {"1e+", false, 0},
        {"1E-", false, 0},       {"-", false, 0},           {"1.2.3", false, 0},
        {"1e5e5", false, 0},     {"1-2", false, 0},         {"NaN", false, 0},
        {"Infinity", false, 0},  {"-Infinity", false, 0},   {"0x10", false, 0},
        {"1e400", false, 0},
    };
    // Each number is tried in three places, for example 7, [7] and {"id": 7}, because what ends it
    // differs: the end of the text, a bracket or a brace. A leftover such as the second dot in
    // 1.2.3 must be refused in all three.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // Alone, inside an array and as a member's value.
        for (const std::string& text : {std::string(c.number), "[" + std::string(c.number) + "]",
                                        R"({"id": )" + std::string(c.number) + "}"}) {
            picojson::value value;
            std::string error;
            // An ASSERT, since the lines below take the number out of `value` and need a
            // successful parse.
            ASSERT_EQ(JsonReader::parse(text, value, error), c.valid) << text << ": " << error;
            if (c.valid) {
                // Finds the number again in whichever of the three forms was parsed: the value
                // itself, the first element or the member.
                const picojson::value& number =
                    value.is<double>() ? value : value.is<picojson::array>() ? value.get(0) : value.get("id");
                ASSERT_TRUE(number.is<double>());
                EXPECT_EQ(number.get<double>(), c.value);
            } else {
                EXPECT_FALSE(error.empty());
            }
        }
    }
}

// Text from outside is refused whole when a string in it is not UTF-8 or holds a NUL; the
// error names the byte and the member, never more than a short piece of the text.
TEST(JsonReader, StringsMustBeUtf8WithoutNul)
{
    struct Case {
        const char* name;
        std::string text;
        std::string error; // "" when the text is accepted
    };
    // This prefix is 20 bytes long, so the first byte of the talk text is byte 20, counted from
    // zero. A bad byte after one "a" is byte 21, and the cut-off sequence after あ, which takes
    // three bytes, starts at byte 23.
    const std::string line = R"([{"id": 1, "talk": ")";
    // Lone surrogate escapes are left to the parser and come back as syntax errors. The raw NUL
    // needs the explicit length, because a C string would end at it. In the last row the backslash
    // itself is escaped, so the text is a backslash followed by u0000 and holds no NUL.
    const std::vector<Case> cases = {
        {"Japanese and an emoji", line + "こんにちは😀\"}]", ""},
        {"escaped characters", line + R"(\u3042\ud83d\ude00\n"}])", ""},
        {"a cut-off sequence", line + "あ\xE3\x81\"}]", "invalid UTF-8 at byte 23 in \"talk\""},
        {"a byte that starts nothing", line + "\xFF\"}]", "invalid UTF-8 at byte 20 in \"talk\""},
        {"an overlong slash", line + "\xC0\xAF\"}]", "invalid UTF-8 at byte 20"},
        {"an encoded surrogate", line + "\xED\xA0\x80\"}]", "invalid UTF-8 at byte 20"},
        {"past U+10FFFF", line + "\xF4\x90\x80\x80\"}]", "invalid UTF-8 at byte 20"},
        {"an escaped NUL", line + R"(a\u0000b"}])", "a \\u0000 (NUL) at byte 21 in \"talk\""},
        {"a raw NUL", line + std::string("a\0b\"}]", 5), "a NUL byte at byte 21 in \"talk\""},
        {"a raw control character", line + "a\x01\"}]", "control character 0x01 at byte 21"},
        {"invalid UTF-8 in a key", "{\"ta\xFFlk\": 1}", "invalid UTF-8 at byte 4 in a key"},
        {"a lone low surrogate", line + R"(\udc00"}])", "syntax error"},
        {"a lone high surrogate", line + R"(\ud83d"}])", "syntax error"},
        {"a string of a string list", R"({"names": ["a", "b\u0000"]})", "in \"names\""},
        {"an escaped backslash before u0000", line + R"(\\u0000"}])", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        picojson::value value;
        std::string error;
        const bool valid = JsonReader::parse(c.text, value, error);
        // An empty `error` in the table marks a text that must be accepted.
        EXPECT_EQ(valid, c.error.empty()) << error;
        // For accepted rows this looks for "", which is found in any string, so it tests only the
        // refused ones.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        if (!valid) {
            EXPECT_TRUE(value.is<picojson::null>());
        }
    }
}

// A refused document is named by its first problem and a short escaped excerpt at most,
// however large it is; a byte-order mark says so.
TEST(JsonReader, ErrorsQuoteAShortExcerptAtMost)
{
    // A single line with no break: 25000 times two characters of three bytes each, about 150 KB.
    // An error that quoted the whole line would be far past the limit checked below.
    const std::string bulk = R"([{"id": 1, "talk": ")" + repeated("長い", 25000) + R"("}])";
    struct Case {
        const char* name;
        std::string text;
        std::string says;
    };
    // Cutting the last byte and adding "x" spoils the closing bracket; cutting two bytes drops the
    // closing brace as well and leaves the document open. In the early error the colon after "id"
    // is missing, so the parser stops at the 1, which is byte 7.
    const std::vector<Case> cases = {
        {"a UTF-8 byte-order mark", "\xEF\xBB\xBF" + bulk, "UTF-8 byte-order mark"},
        {"a UTF-16 byte-order mark", "\xFF\xFE[\0]\0", "UTF-16 byte-order mark"},
        {"a syntax error in one long line", bulk.substr(0, bulk.size() - 1) + "x", "syntax error near byte"},
        {"a syntax error early in one long line", "[{\"id\" 1, " + bulk.substr(1), "syntax error near byte 7: \"[{\\\"id\\\" 1, "},
        {"a cut-off document", bulk.substr(0, bulk.size() - 2), "ends early"},
        {"text after the value", bulk + " " + bulk, "unexpected text after the value"},
        {"a long bad number", "[" + std::string(10000, '1') + ".]", "is not valid JSON"},
        {"an escape the parser refuses", R"(["\q)" + std::string(100000, 'q') + "\"]", "syntax error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        picojson::value value;
        std::string error;
        EXPECT_FALSE(JsonReader::parse(c.text, value, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // The reason's own words, the place and an excerpt of 80 bytes at most.
        EXPECT_LE(error.size(), 160u) << error;
    }
}

TEST(JsonReader, ExcerptsAreShortAndEscaped)
{
    struct Case {
        std::string text;
        std::string excerpt;
    };
    // The last rows walk the 80-byte limit. 80 letters stay whole, while 81 become 77 and three
    // dots. あ takes three bytes, so 25 of them and the dots make 78 where 26 would make 81. An
    // escaped \xFF takes four bytes: 19 of them and the dots make 79. Neither a character nor an
    // escape is cut in half.
    const std::vector<Case> cases = {
        {"plain", "plain"},
        {"\"q\" \\ \n\t", R"(\"q\" \\ \n\t)"},
        {"日本語", "日本語"},
        {std::string("\0\x01\x7F\xFF\xE3\x81", 6), R"(\x00\x01\x7F\xFF\xE3\x81)"},
        {std::string(80, 'a'), std::string(80, 'a')},
        {std::string(81, 'a'), std::string(77, 'a') + "..."},
        {repeated("あ", 30), repeated("あ", 25) + "..."},
        {std::string(100, '\xFF'), repeated("\\xFF", 19) + "..."},
    };
    for (const Case& c : cases) {
        const std::string excerpt = JsonReader::excerpt(c.text);
        EXPECT_EQ(excerpt, c.excerpt);
        // The limit holds for the result, after escaping and with the dots, and not for the input
        // bytes taken.
        EXPECT_LE(excerpt.size(), JsonReader::kExcerptMaxBytes);
    }
}

// A complete entry to put in front of a bad element, so that the reported index has to be 1 and
// not 0.
const char* kGoodEntry =
    R"({"id": 3, "title": "t", "answer": 2, "question": "q", "comment": "c", "hint": "h"})";

struct DocumentCase {
    const char* name;
    std::string text;
    // -1 stands for a problem of the whole document, which goes with an empty key.
    int index;       // element of the first rejecting problem
    const char* key; // its key
};

TEST(StageContent, RejectsStageListsThatAreNotValidDocuments)
{
    // Each entry has a single fault, so the key tells which check refused it. The last id, 1e12,
    // is a valid JSON number but too large for an int.
    const std::vector<DocumentCase> cases = {
        {"not JSON", "{oops", -1, ""},
        {"not an array", R"({"id": 1})", -1, ""},
        {"element not an object", std::string("[") + kGoodEntry + ", 7]", 1, ""},
        {"missing answer", R"([{"id": 1, "title": "t", "question": "q", "comment": "c", "hint": "h"}])", 0, "answer"},
        {"answer is a string", R"([{"id": 1, "title": "t", "answer": "2", "question": "q", "comment": "c", "hint": "h"}])", 0, "answer"},
        {"title is a number", R"([{"id": 1, "title": 5, "answer": 2, "question": "q", "comment": "c", "hint": "h"}])", 0, "title"},
        {"id beyond int", R"([{"id": 1e12, "title": "t", "answer": 2, "question": "q", "comment": "c", "hint": "h"}])", 0, "id"},
    };
    for (const auto& c : cases) {
        std::vector<StageInfo> out;
        std::vector<StageContent::Problem> problems;
        EXPECT_FALSE(StageContent::readStageList(c.text, out, &problems)) << c.name;
        EXPECT_TRUE(out.empty()) << c.name;
        ASSERT_FALSE(problems.empty()) << c.name;
        // These lists also lack most stages and could not be used anyway. Only the index and key
        // of the first problem show that the intended fault was found.
        EXPECT_EQ(problems.front().index, c.index) << c.name;
        EXPECT_EQ(problems.front().key, c.key) << c.name;
    }
}

// A list entry for `stage` whose texts are short and whose answer is 2.
picojson::object listEntry(double stage)
{
    picojson::object entry;
    // The id is a double so that cases can ask for stages such as 40.5.
    entry["id"] = picojson::value(stage);
    entry["answer"] = picojson::value(2.0);
    for (const char* key : {"title", "question", "comment", "hint"}) {
        entry[key] = picojson::value("t");
    }
    return entry;
}

// The elements of a list that names every stage from 0 to 60, in order.
picojson::array fullList()
{
    picojson::array list;
    for (int stage = StageContent::kFirstStage; stage <= StageContent::kLastStage; ++stage) {
        // Stages start at 0 and follow in order, so element n is stage n; the cases below use that
        // when they change element 40 or 3.
        list.emplace_back(listEntry(stage));
    }
    return list;
}

std::string text(const picojson::array& list)
{
    return picojson::value(list).serialize();
}

TEST(StageContent, ReadsStageListsInOrderTruncatingNumbersTowardZero)
{
    // Stage 5 stands second in the text and must stay second in the result: the order is the
    // document's and is not sorted by id. The unknown key "extra" is ignored.
    std::string text =
        R"([{"id": 0, "title": "チュートリアル", "answer": 12.9, "question": "q\u3042", "comment": "c", "hint": "h", "extra": [1]},
            {"id": 5.7, "title": "b", "answer": -1.5, "question": "", "comment": "", "hint": ""})";
    // Adds the stages the two entries above leave out, 1 to 60 without 5, because a list with a
    // gap would be refused. That makes 2 + 59 = 61 entries.
    for (int stage = 1; stage <= StageContent::kLastStage; ++stage) {
        if (stage != 5) {
            text += "," + picojson::value(listEntry(stage)).serialize();
        }
    }
    text += "]";
    std::vector<StageInfo> out;
    ASSERT_TRUE(StageContent::readStageList(text, out));
    ASSERT_EQ(out.size(), 61u);
    EXPECT_EQ(out[0].id, 0);
    EXPECT_EQ(out[0].answer, 12);
    EXPECT_EQ(out[0].title, "チュートリアル");
    EXPECT_EQ(out[0].question, "qあ");
    EXPECT_EQ(out[1].id, 5);
    // Toward zero: -1.5 becomes -1, where rounding down would give -2.
    EXPECT_EQ(out[1].answer, -1);
}

// Stored over the packaged list, a list without some stage would empty that stage for good.
TEST(StageContent, AStageListMustNameEveryStageFromTheTutorialTo60)
{
    struct Case {
        const char* name;
        // Applied to a fresh full list for each case, so no change carries over to the next.
        std::function<void(picojson::array&)> change;
        std::vector<std::string> missing; // none: the list is used
    };
    // A stage counts by its id after truncation, so 40.5 still names stage 40, while 61 and -40 do
    // not. Extra stages and repeats are no problem in themselves: with 40 twice, only the missing
    // 41 is reported.
    const std::vector<Case> cases = {
        {"every stage", [](picojson::array&) {}, {}},
        {"an empty list", [](picojson::array& a) { a.clear(); }, [] {
             // Built by a lambda that is called on the spot: an empty list must report all 61
             // stages, one problem each, in ascending order.
             std::vector<std::string> all;
             for (int stage = 0; stage <= 60; ++stage) {
                 all.push_back(engine::format("stage %d is missing", stage));
             }
             return all;
         }()},
        {"no tutorial", [](picojson::array& a) { a.erase(a.begin()); }, {"stage 0 is missing"}},
        {"no stage 40", [](picojson::array& a) { a.erase(a.begin() + 40); }, {"stage 40 is missing"}},
        {"no stage 60", [](picojson::array& a) { a.pop_back(); }, {"stage 60 is missing"}},
        {"stage 40 as 40.5", [](picojson::array& a) { a[40] = picojson::value(listEntry(40.5)); }, {}},
        {"stage 40 as 61", [](picojson::array& a) { a[40] = picojson::value(listEntry(61)); }, {"stage 40 is missing"}},
        {"stage 40 as -40", [](picojson::array& a) { a[40] = picojson::value(listEntry(-40)); }, {"stage 40 is missing"}},
        {"stage 40 twice and 41 never", [](picojson::array& a) { a[41] = picojson::value(listEntry(40)); },
         {"stage 41 is missing"}},
        {"stages past 60 as well", [](picojson::array& a) { a.emplace_back(listEntry(61)); }, {}},
        {"any order", [](picojson::array& a) { std::reverse(a.begin(), a.end()); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        picojson::array list = fullList();
        c.change(list);
        std::vector<StageInfo> out;
        std::vector<StageContent::Problem> problems;
        EXPECT_EQ(StageContent::readStageList(text(list), out, &problems), c.missing.empty());
        std::vector<std::string> missing;
        for (const auto& problem : problems) {
            // A missing stage belongs to no element, so the index is -1; the key is the one that
            // should have named it.
            EXPECT_EQ(problem.index, -1);
            EXPECT_EQ(problem.key, "id");
            missing.push_back(problem.reason);
        }
        EXPECT_EQ(missing, c.missing);
        // One missing stage empties the whole result, so a caller cannot use a partial list by
        // mistake.
        EXPECT_EQ(out.empty(), !c.missing.empty());
    }

    // An element refused for another reason still names its stage: one problem, its own.
    picojson::array list = fullList();
    // Element 7 loses its title but keeps its id. Reporting stage 7 as missing too would hide the
    // real cause, hence exactly one problem.
    list[7].get<picojson::object>().erase("title");
    std::vector<StageInfo> out;
    std::vector<StageContent::Problem> problems;
    EXPECT_FALSE(StageContent::readStageList(text(list), out, &problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].index, 7);
    EXPECT_EQ(problems[0].key, "title");
}

// Each text has the room of its screen, counted in characters: one more is refused, and the
// whole document with it.
TEST(StageContent, TextsLongerThanTheirScreensAreRefused)
{
    struct Case {
        const char* key;
        std::size_t limit;
        bool inList; // a stage list key, else a script line's
        std::string character;
    };
    // Characters of three or four bytes show that the limits count characters: a talk of exactly
    // the limit is four times as many bytes and must still be read. The picture name alone is
    // limited in bytes, and "p" is one byte.
    const std::vector<Case> cases = {
        {"title", StageContent::kMaxTitleChars, true, "事"},
        {"question", StageContent::kMaxQuestionChars, true, "問"},
        {"comment", StageContent::kMaxCommentChars, true, "a"},
        {"hint", StageContent::kMaxHintChars, true, "ヒ"},
        {"chara_name", StageContent::kMaxNameChars, false, "名"},
        {"talk", StageContent::kMaxTalkChars, false, "😀"},
        {"image", StageContent::kMaxImageNameBytes, false, "p"},
    };
    for (const Case& c : cases) {
        // Both sides of the edge: the limit itself is accepted and one more is refused.
        for (std::size_t length : {c.limit, c.limit + 1}) {
            SCOPED_TRACE(std::string(c.key) + " of " + std::to_string(length));
            const std::string value = repeated(c.character, length);
            std::vector<StageContent::Problem> problems;
            bool read = false;
            if (c.inList) {
                picojson::array list = fullList();
                // The rest of the list stays complete, so the long text is the only possible
                // reason for a refusal.
                list[3].get<picojson::object>()[c.key] = picojson::value(value);
                std::vector<StageInfo> out;
                read = StageContent::readStageList(text(list), out, &problems);
                if (read) {
                    const std::string key = c.key;
                    const StageInfo& info = out[3];
                    // Picks the field that belongs to the key, to show that the text came through
                    // whole and was not cut to fit.
                    EXPECT_EQ(key == "title" ? info.title : key == "question" ? info.question
                                                          : key == "comment"  ? info.comment
                                                                              : info.hint,
                              value);
                }
            } else {
                // A script line with all its keys, one of which the case then overwrites. Scripts
                // have no list of required stages, so a single line is a full document.
                picojson::object line;
                line["id"] = picojson::value(1.0);
                line["chara_id"] = picojson::value(1.0);
                line["chara_name"] = picojson::value("n");
                line["talk"] = picojson::value("");
                line["image"] = picojson::value("");
                line[c.key] = picojson::value(value);
                std::vector<TalkData> out;
                read = StageContent::readStageScript(text(picojson::array{picojson::value(line)}), out, &problems);
                if (read) {
                    const std::string key = c.key;
                    EXPECT_EQ(key == "chara_name" ? out[0].charaName : key == "talk" ? out[0].talk : out[0].image, value);
                }
            }
            EXPECT_EQ(read, length == c.limit);
            if (length > c.limit) {
                // Exactly one problem: the refused element still names its stage, so no missing
                // stage is added to it.
                ASSERT_EQ(problems.size(), 1u);
                EXPECT_EQ(problems[0].key, c.key);
                EXPECT_EQ(problems[0].index, c.inList ? 3 : 0);
                EXPECT_NE(problems[0].reason.find("the limit is " + std::to_string(c.limit)), std::string::npos)
                    << problems[0].reason;
            }
        }
    }
}

TEST(StageContent, PictureNamesThatLeaveThePictureFolderCountAsNoPicture)
{
    // Subfolders are allowed. Refused are a leading slash, a backslash and any ".." as a path
    // part, even after a folder as in a/../../b.png. "..png" only begins with two dots and is an
    // ordinary file name.
    const std::vector<std::pair<std::string, bool>> names = {
        {"photo.png", true},   {"case3/photo.png", true}, {"../top/title.png", false},
        {"/etc/passwd", false}, {"a/../../b.png", false},  {"a\\b.png", false},
        {"..", false},          {"..png", true},
    };
    for (const auto& [name, safe] : names) {
        EXPECT_EQ(StageContent::isSafeImageName(name), safe) << name;
        // serialize() adds the quotes and escapes the backslash in a\b.png, so the JSON stays
        // valid and the reader gets the name as written.
        const std::string json = R"([{"id": 1, "chara_name": "n", "chara_id": 1, "talk": "", "image": )" +
                                 picojson::value(name).serialize() + "}]";
        std::vector<TalkData> lines;
        std::vector<StageContent::Problem> problems;
        // Unlike a text that is too long, a refused name does not cost the script: the line is
        // kept with an empty image, and the problem is still reported.
        ASSERT_TRUE(StageContent::readStageScript(json, lines, &problems)) << name;
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].image, safe ? name : "") << name;
        EXPECT_EQ(problems.empty(), safe) << name;
    }
}

TEST(StageContent, RejectsScriptLinesWithMissingOrMistypedKeys)
{
    // An empty talk is accepted elsewhere in these tests, but null is not a string and is refused,
    // as is a number written as a string.
    const std::vector<DocumentCase> cases = {
        {"missing image", R"([{"id": 1, "chara_name": "n", "chara_id": 1, "talk": "t"}])", 0, "image"},
        {"chara_id a string", R"([{"id": 1, "chara_name": "n", "chara_id": "1", "talk": "t", "image": ""}])", 0, "chara_id"},
        {"talk null", R"([{"id": 1, "chara_name": "n", "chara_id": 1, "talk": null, "image": ""}])", 0, "talk"},
    };
    for (const auto& c : cases) {
        std::vector<TalkData> out;
        std::vector<StageContent::Problem> problems;
        // One bad line refuses the whole script, just as one bad entry refuses a stage list.
        EXPECT_FALSE(StageContent::readStageScript(c.text, out, &problems)) << c.name;
        ASSERT_FALSE(problems.empty()) << c.name;
        EXPECT_EQ(problems.front().index, c.index) << c.name;
        EXPECT_EQ(problems.front().key, c.key) << c.name;
    }
}

} // namespace
