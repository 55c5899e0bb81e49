/*
 * Plants faults in copies of a valid content set and checks that ContentChecker names the file,
 * the element and the key of each. A ContentCopy takes the fixtures into a temporary folder, a
 * case changes its files there, and a checker built on that folder is run; its problems and
 * printed text are looked at afterwards. Element numbers count from 0, with -1 for a fault of a
 * file as a whole. Because a case has a copy of its own, one fault cannot show up in the next.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <picojson.h>

#include "Content/ContentChecker.h"
#include "GameTestSupport.h"
#include "engine/StringUtils.h"

namespace {

namespace fs = std::filesystem;

// A copy of the valid fixture set that a case may break.
class ContentCopy {
public:
    ContentCopy() { fs::copy(gametest::fixtureRoot(), dir_.path(), fs::copy_options::recursive); }
    std::string data() const { return (dir_.path() / "data").string(); }
    std::string root() const { return dir_.path().string(); }

    // Parses the file, lets the change work on the array in place and writes the result over the
    // old file. The top level must be an array, so text that is not one has to be planted with
    // write instead.
    void edit(const std::string& file, const std::function<void(picojson::array&)>& change)
    {
        std::ifstream in(data() + "/" + file);
        picojson::value document;
        in >> document;
        change(document.get<picojson::array>());
        write(file, document.serialize(true));
    }
    void write(const std::string& file, const std::string& text)
    {
        std::ofstream(data() + "/" + file, std::ios::trunc) << text;
    }
    void remove(const std::string& file) { fs::remove(data() + "/" + file); }

private:
    gametest::TempDir dir_;
};

// Returns a reference, so that a caller's change reaches the document that edit writes back. An
// index past the end throws.
picojson::object& at(picojson::array& elements, std::size_t index)
{
    return elements.at(index).get<picojson::object>();
}

// plant makes the change; file, index and key are the place where the checker must then report it.
struct Fault {
    const char* name;
    std::function<void(ContentCopy&)> plant;
    std::string file;
    int index;
    std::string key;
};

// The other tests rest on this one: were the fixtures not free of problems, a report could not be
// put down to the planted fault.
TEST(ContentChecker, TheFixtureSetIsClean)
{
    ContentChecker checker(gametest::fixtureRoot() + "/data", gametest::fixtureRoot());
    EXPECT_TRUE(checker.run());
    std::ostringstream out;
    checker.print(out);
    EXPECT_EQ(out.str(), "");
}

TEST(ContentChecker, NamesTheFileElementAndKeyOfEachPlantedFault)
{
    using picojson::value;
    // Indexes follow from the fixtures: Stage16.json has four lines, so the string added at its
    // end is element 4. Two scripts are broken in finer ways: 1e400 exceeds the range of a double,
    // about 1.8e308, and the two bytes in Stage23.json begin a three-byte UTF-8 character that is
    // never completed. Both count against the whole file, at -1.
    const std::vector<Fault> faults = {
        {"stage list not JSON", [](ContentCopy& c) { c.write("StageList.json", "[{]"); }, "StageList.json", -1, ""},
        {"stage list not an array", [](ContentCopy& c) { c.write("StageList.json", "{}"); }, "StageList.json", -1, ""},
        {"missing title", [](ContentCopy& c) { c.edit("StageList.json", [](auto& a) { at(a, 4).erase("title"); }); },
         "StageList.json", 4, "title"},
        {"answer a string", [](ContentCopy& c) { c.edit("StageList.json", [](auto& a) { at(a, 2)["answer"] = value("2"); }); },
         "StageList.json", 2, "answer"},
        {"duplicate id", [](ContentCopy& c) { c.edit("StageList.json", [](auto& a) { at(a, 10)["id"] = value(9.0); }); },
         "StageList.json", 10, "id"},
        {"stage 60 missing", [](ContentCopy& c) { c.edit("StageList.json", [](auto& a) { a.pop_back(); }); },
         "StageList.json", -1, "id"},
        {"script file missing", [](ContentCopy& c) { c.remove("Stage7.json"); }, "Stage7.json", -1, ""},
        {"script not JSON", [](ContentCopy& c) { c.write("Stage6.json", "[1e400]"); }, "Stage6.json", -1, ""},
        {"line ids out of order", [](ContentCopy& c) { c.edit("Stage8.json", [](auto& a) { at(a, 1)["id"] = value(5.0); }); },
         "Stage8.json", 1, "id"},
        {"answer past the last line", [](ContentCopy& c) { c.edit("StageList.json", [](auto& a) { at(a, 9)["answer"] = value(9.0); }); },
         "StageList.json", 9, "answer"},
        {"answer on a note", [](ContentCopy& c) { c.edit("StageList.json", [](auto& a) { at(a, 11)["answer"] = value(4.0); }); },
         "StageList.json", 11, "answer"},
        {"answer on a picture", [](ContentCopy& c) { c.edit("StageList.json", [](auto& a) { at(a, 3)["answer"] = value(3.0); }); },
         "StageList.json", 3, "answer"},
        {"short tutorial", [](ContentCopy& c) { c.edit("Stage0.json", [](auto& a) { a.pop_back(); }); }, "Stage0.json", -1, ""},
        {"picture missing", [](ContentCopy& c) { c.edit("Stage12.json", [](auto& a) { at(a, 2)["image"] = value("nothere.png"); }); },
         "Stage12.json", 2, "image"},
        {"picture outside its folder", [](ContentCopy& c) { c.edit("Stage14.json", [](auto& a) { at(a, 2)["image"] = value("../icon/icon_1.png"); }); },
         "Stage14.json", 2, "image"},
        {"icon missing", [](ContentCopy& c) { c.edit("Stage13.json", [](auto& a) { at(a, 0)["chara_id"] = value(7.0); }); },
         "Stage13.json", 0, "chara_id"},
        {"chara_id a string", [](ContentCopy& c) { c.edit("Stage15.json", [](auto& a) { at(a, 0)["chara_id"] = value("1"); }); },
         "Stage15.json", 0, "chara_id"},
        {"line not an object", [](ContentCopy& c) { c.edit("Stage16.json", [](auto& a) { a.push_back(value("x")); }); },
         "Stage16.json", 4, ""},
        {"script with no lines", [](ContentCopy& c) { c.write("Stage17.json", "[]"); }, "Stage17.json", -1, ""},
        {"key the game ignores", [](ContentCopy& c) { c.edit("Stage18.json", [](auto& a) { at(a, 1)["speaker"] = value("x"); }); },
         "Stage18.json", 1, "speaker"},
        {"answer not a whole number", [](ContentCopy& c) { c.edit("StageList.json", [](auto& a) { at(a, 19)["answer"] = value(2.5); }); },
         "StageList.json", 19, "answer"},
        {"title longer than its screen",
         [](ContentCopy& c) { c.edit("StageList.json", [](auto& a) { at(a, 21)["title"] = value("長い長い長い長い長い長い長い長い"); }); },
         "StageList.json", 21, "title"},
        {"chat line longer than its bubble",
         [](ContentCopy& c) { c.edit("Stage22.json", [](auto& a) { at(a, 1)["talk"] = value(std::string(201, 'a')); }); },
         "Stage22.json", 1, "talk"},
        {"script not UTF-8", [](ContentCopy& c) { c.write("Stage23.json", "[{\"talk\": \"\xE3\x81\"}]"); }, "Stage23.json", -1, ""},
        {"picture in a subfolder",
         [](ContentCopy& c) {
             // The picture really exists in the subfolder, so the folder in its name is the only
             // reason to refuse it; a mere test for existence would let it pass.
             const fs::path illust = fs::path(c.root()) / "image" / "illust";
             fs::create_directory(illust / "sub");
             fs::copy_file(illust / "photo.png", illust / "sub" / "photo.png");
             c.edit("Stage20.json", [](auto& a) { at(a, 2)["image"] = value("sub/photo.png"); });
         },
         "Stage20.json", 2, "image"},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        ContentCopy content;
        fault.plant(content);
        ContentChecker checker(content.data(), content.root());
        EXPECT_FALSE(checker.run());
        // One match is enough and further problems are allowed, since one fault can lead to
        // others; the wording of the message is not compared.
        bool named = false;
        for (const auto& problem : checker.problems()) {
            named = named || (problem.file == fault.file && problem.index == fault.index && problem.key == fault.key);
        }
        std::ostringstream out;
        checker.print(out);
        EXPECT_TRUE(named) << "expected " << fault.file << " element " << fault.index << " key '" << fault.key
                           << "', got:\n"
                           << out.str();
    }
}

// A script of `count` text lines, spoken in turn by characters 1 and 0.
picojson::array textLines(int count)
{
    // Ids run upwards from 1, as the checker requires of a script. Four lines get the speakers 1,
    // 0, 1, 0.
    picojson::array lines;
    for (int id = 1; id <= count; ++id) {
        picojson::object line;
        // picojson keeps numbers as double, hence the cast from int.
        line["id"] = picojson::value(static_cast<double>(id));
        line["chara_name"] = picojson::value(id % 2 ? "ミサキ" : "わたし");
        line["chara_id"] = picojson::value(id % 2 ? 1.0 : 0.0);
        line["talk"] = picojson::value("せりふ");
        line["image"] = picojson::value("");
        lines.emplace_back(std::move(line));
    }
    return lines;
}

// Where a problem lies, printed as "file: element: key".
std::vector<std::string> placesOf(const std::vector<ContentChecker::Problem>& problems)
{
    std::vector<std::string> places;
    for (const auto& problem : problems) {
        // A fault in element 5 under answer gives "StageList.json: 5: answer"; one of a whole file
        // has the index -1 and no key, which leaves a space at the end.
        places.push_back(engine::format("%s: %d: %s", problem.file.c_str(), problem.index, problem.key.c_str()));
    }
    return places;
}

TEST(ContentChecker, TheAnswerLiesWhereTheStageCanBePlayedToIt)
{
    const std::string answerOf0 = "StageList.json: 0: answer";
    const std::string answerOf5 = "StageList.json: 5: answer";
    // The trailing space is what placesOf leaves for an empty key.
    const std::string tooShort = "Stage0.json: -1: ";
    struct AnswerCase {
        const char* name;
        int stage;
        int lines;
        int answer;
        // Compared as a list, so the order counts: the short script is expected before the answer.
        std::vector<std::string> problems; // none: accepted
    };
    // An ordinary stage's reasoning part removes its ad row; the tutorial has none and loses
    // its last line instead, shows line 1 as its note, and scrolls to its fourteenth row.
    const std::vector<AnswerCase> cases = {
        {"stage answered on its last line", 5, 4, 4, {}},
        {"stage answered on its first line", 5, 4, 1, {}},
        {"stage answered past its last line", 5, 4, 5, {answerOf5}},
        {"stage answered on line 0", 5, 4, 0, {answerOf5}},
        {"14-line tutorial answered on line 14", 0, 14, 14, {tooShort, answerOf0}},
        {"14-line tutorial answered on line 13", 0, 14, 13, {tooShort}},
        {"15-line tutorial answered on its last line", 0, 15, 15, {answerOf0}},
        {"15-line tutorial answered on line 14", 0, 15, 14, {}},
        {"15-line tutorial answered on line 2", 0, 15, 2, {}},
        {"tutorial answered on its note", 0, 15, 1, {answerOf0}},
        {"16-line tutorial answered on line 15", 0, 16, 15, {}},
    };
    // For a stage of 4 lines the answers 1 and 4 pass, and 0 and 5 do not. The tutorial also
    // refuses its first and last lines: with 15 lines, 2 and 14 pass, 1 and 15 do not. A tutorial
    // of 14 lines is too short whatever the answer; with answer 14, its last line, it gives two
    // problems.
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        ContentCopy content;
        content.edit(engine::format("Stage%d.json", c.stage), [&](picojson::array& a) { a = textLines(c.lines); });
        content.edit("StageList.json", [&](picojson::array& a) {
            // The stage number serves as the index into the list: element 5 describes stage 5.
            at(a, static_cast<std::size_t>(c.stage))["answer"] = picojson::value(static_cast<double>(c.answer));
        });
        ContentChecker checker(content.data(), content.root());
        const bool accepted = checker.run();
        std::ostringstream out;
        checker.print(out);
        EXPECT_EQ(accepted, c.problems.empty()) << out.str();
        EXPECT_EQ(placesOf(checker.problems()), c.problems) << out.str();
    }
}

TEST(ContentChecker, AnElementWithAFaultStillNamesItsStage)
{
    ContentCopy content;
    content.edit("StageList.json", [](auto& a) { at(a, 4).erase("title"); });
    ContentChecker checker(content.data(), content.root());
    EXPECT_FALSE(checker.run());
    std::ostringstream out;
    checker.print(out);
    // The whole output is compared, so the missing title may not also bring up a missing stage 4:
    // the element's id must still count.
    EXPECT_EQ(out.str(), "StageList.json: element 4: title: missing key\n");
}

} // namespace
