#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "Content/JsonReader.h"
#include "Content/StageContent.h"

namespace {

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
            EXPECT_TRUE(value.is<picojson::null>()) << c.name;
        }
    }
}

const char* kGoodEntry =
    R"({"id": 3, "title": "t", "answer": 2, "question": "q", "comment": "c", "hint": "h"})";

struct DocumentCase {
    const char* name;
    std::string text;
    int index;       // element of the first rejecting problem
    const char* key; // its key
};

TEST(StageContent, RejectsStageListsThatAreNotValidDocuments)
{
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
        EXPECT_EQ(problems.front().index, c.index) << c.name;
        EXPECT_EQ(problems.front().key, c.key) << c.name;
    }
}

TEST(StageContent, ReadsStageListsInOrderTruncatingNumbersTowardZero)
{
    const std::string text =
        R"([{"id": 0, "title": "チュートリアル", "answer": 12.9, "question": "q\u3042", "comment": "c", "hint": "h", "extra": [1]},
            {"id": 5.7, "title": "b", "answer": -1.5, "question": "", "comment": "", "hint": ""}])";
    std::vector<StageInfo> out;
    ASSERT_TRUE(StageContent::readStageList(text, out));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].id, 0);
    EXPECT_EQ(out[0].answer, 12);
    EXPECT_EQ(out[0].title, "チュートリアル");
    EXPECT_EQ(out[0].question, "qあ");
    EXPECT_EQ(out[1].id, 5);
    EXPECT_EQ(out[1].answer, -1);
}

TEST(StageContent, PictureNamesThatLeaveThePictureFolderCountAsNoPicture)
{
    const std::vector<std::pair<std::string, bool>> names = {
        {"photo.png", true},   {"case3/photo.png", true}, {"../top/title.png", false},
        {"/etc/passwd", false}, {"a/../../b.png", false},  {"a\\b.png", false},
        {"..", false},          {"..png", true},
    };
    for (const auto& [name, safe] : names) {
        EXPECT_EQ(StageContent::isSafeImageName(name), safe) << name;
        const std::string json = R"([{"id": 1, "chara_name": "n", "chara_id": 1, "talk": "", "image": )" +
                                 picojson::value(name).serialize() + "}]";
        std::vector<TalkData> lines;
        std::vector<StageContent::Problem> problems;
        ASSERT_TRUE(StageContent::readStageScript(json, lines, &problems)) << name;
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].image, safe ? name : "") << name;
        EXPECT_EQ(problems.empty(), safe) << name;
    }
}

TEST(StageContent, RejectsScriptLinesWithMissingOrMistypedKeys)
{
    const std::vector<DocumentCase> cases = {
        {"missing image", R"([{"id": 1, "chara_name": "n", "chara_id": 1, "talk": "t"}])", 0, "image"},
        {"chara_id a string", R"([{"id": 1, "chara_name": "n", "chara_id": "1", "talk": "t", "image": ""}])", 0, "chara_id"},
        {"talk null", R"([{"id": 1, "chara_name": "n", "chara_id": 1, "talk": null, "image": ""}])", 0, "talk"},
    };
    for (const auto& c : cases) {
        std::vector<TalkData> out;
        std::vector<StageContent::Problem> problems;
        EXPECT_FALSE(StageContent::readStageScript(c.text, out, &problems)) << c.name;
        ASSERT_FALSE(problems.empty()) << c.name;
        EXPECT_EQ(problems.front().index, c.index) << c.name;
        EXPECT_EQ(problems.front().key, c.key) << c.name;
    }
}

} // namespace
