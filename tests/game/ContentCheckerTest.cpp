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

namespace {

namespace fs = std::filesystem;

// A copy of the valid fixture set that a case may break.
class ContentCopy {
public:
    ContentCopy() { fs::copy(gametest::fixtureRoot(), dir_.path(), fs::copy_options::recursive); }
    std::string data() const { return (dir_.path() / "data").string(); }
    std::string root() const { return dir_.path().string(); }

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

picojson::object& at(picojson::array& elements, std::size_t index)
{
    return elements.at(index).get<picojson::object>();
}

struct Fault {
    const char* name;
    std::function<void(ContentCopy&)> plant;
    std::string file;
    int index;
    std::string key;
};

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
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        ContentCopy content;
        fault.plant(content);
        ContentChecker checker(content.data(), content.root());
        EXPECT_FALSE(checker.run());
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

TEST(ContentChecker, AnElementWithAFaultStillNamesItsStage)
{
    ContentCopy content;
    content.edit("StageList.json", [](auto& a) { at(a, 4).erase("title"); });
    ContentChecker checker(content.data(), content.root());
    EXPECT_FALSE(checker.run());
    std::ostringstream out;
    checker.print(out);
    EXPECT_EQ(out.str(), "StageList.json: element 4: title: missing key\n");
}

} // namespace
