/*
 * Checks how resource names turn into paths, how files are read, and how the writable directory
 * and the resource root are chosen. Each test builds its own small tree, mostly in temporary
 * directories, and compares the answers with the paths it made. The file utilities and the current
 * identity are shared by the whole process, so the fixture saves them before a test and restores
 * them afterwards. Environment variables are changed through a scope guard, whose block decides
 * how long a value holds.
 */
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "engine/AppIdentity.h"
#include "engine/FileUtils.h"

namespace {

namespace fs = std::filesystem;
using engine::FileUtils;

// Makes missing parent folders first, so callers can name a deep path in an empty tree. An
// existing file is overwritten.
void writeFile(const fs::path& path, const std::string& content)
{
    fs::create_directories(path.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the content can be read
    // back at once. Binary mode keeps line ends as given.
    std::ofstream(path, std::ios::binary) << content;
}

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
public:
    // A null value removes the variable and "" sets it to empty; the writable directory test needs
    // both. The name is not copied and must outlive the object.
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // Without a saved value the variable is removed, which keeps "was not set" apart from "was
    // empty".
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class FileUtilsTest : public ::testing::Test {
protected:
    // Runs before the test body, so these are the values from outside the test, whatever the body
    // sets later.
    void SetUp() override
    {
        FileUtils& files = FileUtils::getInstance();
        savedRoot_ = files.getResourceRoot();
        savedPaths_ = files.getSearchPaths();
        savedWritable_ = files.getWritablePath();
        savedIdentity_ = engine::AppIdentity::current();
    }
    // The test's temporary directories are locals of its body and already destroyed here, so paths
    // still pointing into them must not stay in use.
    void TearDown() override
    {
        FileUtils& files = FileUtils::getInstance();
        files.setResourceRoot(savedRoot_);
        files.setSearchPaths(savedPaths_);
        files.setWritablePath(savedWritable_);
        engine::AppIdentity::setCurrent(savedIdentity_);
    }
    // Makes `identity` the current one until the test ends.
    static void identify(engine::AppIdentity identity) { engine::AppIdentity::setCurrent(std::move(identity)); }

    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
    std::string savedWritable_;
    engine::AppIdentity savedIdentity_;
};

TEST_F(FileUtilsTest, NamesResolveThroughRootThenSearchPathsInOrder)
{
    TempDir root;
    TempDir elsewhere;
    writeFile(root.path() / "image/play/bg_blue.png", "root image");
    writeFile(root.path() / "data/StageList.json", "[\"data\"]");
    writeFile(root.path() / "data/shared.txt", "from data");
    writeFile(root.path() / "font/shared.txt", "from font");
    writeFile(root.path() / "sound/bgm_main.mp3", "tune");
    // Has the same name as the image under the root, but below a search path. Its content would
    // show up if search paths came first.
    writeFile(root.path() / "data/image/play/bg_blue.png", "shadowed");
    writeFile(elsewhere.path() / "extra.json", "absolute search path");
    fs::create_directories(root.path() / "data/Stage1.json"); // a directory is not a file

    FileUtils& files = FileUtils::getInstance();
    files.setResourceRoot(root.path().string());
    // Starts from an empty list, so the order is exactly sound, data, font and then the outside
    // directory. For shared.txt, sound has nothing and data answers before font.
    files.setSearchPaths({});
    for (const char* path : {"sound", "data", "font"}) {
        files.addSearchPath(path);
    }
    // A search path may also be absolute, and then it is not taken as relative to the root.
    files.addSearchPath(elsewhere.path().string());

    const std::string absolute = (root.path() / "font/shared.txt").string();
    struct Case {
        std::string name;
        std::string expected; // path relative to root, "" when it resolves nowhere
    };
    const std::vector<Case> cases = {
        {"image/play/bg_blue.png", "image/play/bg_blue.png"}, // the root wins over a search path
        {"StageList.json", "data/StageList.json"},
        {"shared.txt", "data/shared.txt"}, // first search path that has it
        {"bgm_main.mp3", "sound/bgm_main.mp3"},
        {"Stage1.json", ""},
        {"missing.png", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string resolved = files.fullPathForFilename(c.name);
        if (c.expected.empty()) {
            // A name that resolves nowhere must look missing to all three calls. That includes
            // Stage1.json, which exists only as a directory.
            EXPECT_EQ(resolved, "");
            EXPECT_FALSE(files.isFileExist(c.name));
            EXPECT_FALSE(files.readFile(c.name).has_value());
        } else {
            EXPECT_EQ(fs::path(resolved), root.path() / c.expected);
        }
    }
    // This file lies outside the root, so only the absolute search path can have led to it.
    EXPECT_EQ(files.getStringFromFile("extra.json"), "absolute search path");
    // A full path to an existing file comes back unchanged, without help from root or search
    // paths.
    EXPECT_EQ(files.fullPathForFilename(absolute), absolute);
    EXPECT_EQ(files.fullPathForFilename(absolute + ".nope"), "");
    EXPECT_EQ(files.getStringFromFile("shared.txt"), "from data");
    // A missing file reads as an empty string here, so a caller who must tell it from an empty
    // file needs readFile.
    EXPECT_EQ(files.getStringFromFile("missing.png"), "");
}

TEST_F(FileUtilsTest, ReadsWholeFilesByteForByte)
{
    TempDir root;
    // The content holds what a careless read would damage: a CR LF pair, a zero byte, multi-byte
    // characters and a length of over 100000 bytes.
    std::string bytes = "先頭\r\n";
    // Added separately, because a zero byte inside the literal would end the string there.
    bytes.push_back('\0');
    bytes += std::string(100000, 'z') + "末尾 🎉";
    writeFile(root.path() / "data/Stage3.json", bytes);
    writeFile(root.path() / "data/empty.json", "");
    FileUtils& files = FileUtils::getInstance();
    files.setResourceRoot(root.path().string());
    files.setSearchPaths({"data"});
    EXPECT_EQ(files.readFile("Stage3.json"), bytes);
    // An empty file gives a value that holds an empty string, not the missing value that an absent
    // file gives.
    EXPECT_EQ(files.readFile("empty.json"), std::string());
}

TEST_F(FileUtilsTest, WritableDirectoryDefaultsToXdgDataHomeAndCanBeOverridden)
{
    TempDir home;
    TempDir xdg;
    FileUtils& files = FileUtils::getInstance();
    engine::AppIdentity app;
    app.name = "some_game";
    identify(app);
    struct Case {
        const char* name;
        // Null stands for an unset variable, which differs from one set to an empty string.
        const char* xdgValue;
        fs::path expected;
    };
    // Kept in a variable of its own because the table stores a pointer into it, which must stay
    // valid through the loop.
    const std::string xdgPath = xdg.path().string();
    const Case cases[] = {
        {"XDG_DATA_HOME set", xdgPath.c_str(), xdg.path() / "some_game"},
        {"XDG_DATA_HOME unset", nullptr, home.path() / ".local/share/some_game"},
        {"XDG_DATA_HOME empty", "", home.path() / ".local/share/some_game"},
        // The XDG rules say a relative value is to be ignored.
        {"XDG_DATA_HOME relative", "relative/dir", home.path() / ".local/share/some_game"},
    };
    // Holds for the whole test, so the cases that fall back to the home directory create their
    // folders in a temporary one.
    ScopedEnv homeEnv("HOME", home.path().c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one pass only; the next case starts from the outer value again.
        ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdgValue);
        files.setWritablePath(""); // back to the default
        std::string writable = files.getWritablePath();
        // The path ends in a slash, so callers can append a file name directly.
        EXPECT_EQ(writable, c.expected.string() + "/");
        EXPECT_TRUE(fs::is_directory(writable)) << "created on first use";
    }

    TempDir chosen;
    // The folder does not exist yet and is given without a slash; the checks below expect it to be
    // created and the slash added.
    files.setWritablePath((chosen.path() / "saves").string());
    EXPECT_EQ(files.getWritablePath(), (chosen.path() / "saves").string() + "/");
    EXPECT_TRUE(fs::is_directory(chosen.path() / "saves"));
}

TEST_F(FileUtilsTest, ResourceRootFromOptionThenEnvironment)
{
    TempDir option;
    TempDir env;
    const std::string optionPath = option.path().string();
    engine::AppIdentity app;
    app.resourceRootVariable = "SOME_GAME_RESOURCES";
    identify(app);
    {
        ScopedEnv resources("SOME_GAME_RESOURCES", env.path().c_str());
        // Both the option and the variable name existing directories here, so this shows that the
        // option wins.
        EXPECT_EQ(FileUtils::findResourceRoot(optionPath), optionPath);
        EXPECT_EQ(FileUtils::findResourceRoot(), env.path().string());
        // An explicit choice that does not exist is an error, not a reason to look elsewhere.
        EXPECT_EQ(FileUtils::findResourceRoot(optionPath + "/missing"), "");
    }
}

// One test, not two: the folders it makes beside the executable would be found by a test of
// the same binary running beside it under ctest -j.
TEST_F(FileUtilsTest, ResourceRootNextToTheExecutableThenTheBuildsTree)
{
    const fs::path exeDir = fs::read_symlink("/proc/self/exe").parent_path();
    // For a binary /b/bin/t the two candidates are /b/bin/Resources and /b/Resources.
    const fs::path nextToExe = exeDir / "Resources";
    const fs::path oneUp = exeDir.parent_path() / "Resources";
    // The test creates and deletes these folders itself, so it must not run where either one is
    // already in use.
    if (fs::exists(nextToExe) || fs::exists(oneUp)) {
        GTEST_SKIP() << "the build tree already has a Resources folder here";
    }
    {
        ScopedEnv resources("TM_RESOURCES", nullptr);
        // The farther folder is made first and found alone; only then can the nearer one show that
        // it takes precedence.
        fs::create_directory(oneUp);
        EXPECT_EQ(FileUtils::findResourceRoot(), oneUp.string());
        fs::create_directory(nextToExe); // the nearer one wins
        EXPECT_EQ(FileUtils::findResourceRoot(), nextToExe.string());
        // Both must be gone before the next part, which needs an executable with nothing beside
        // it. This call removes a directory only when it is empty, as these are.
        fs::remove(nextToExe);
        fs::remove(oneUp);
    }

    TempDir tree;
    TempDir env;
    engine::AppIdentity app;
    app.resourceRootVariable = "SOME_GAME_RESOURCES";
    app.lastResortResourceRoot = tree.path().string();
    // The identity is passed by value, so later changes to the local one have no effect until it
    // is handed over again.
    identify(app);
    // A build kept outside its tree (nothing beside the executable) still finds the tree...
    ScopedEnv unset("SOME_GAME_RESOURCES", nullptr);
    EXPECT_EQ(FileUtils::findResourceRoot(), tree.path().string());
    // ...but everything else comes first, and a tree that is gone is not taken.
    {
        // Overrides the unset variable for this block. When the block ends, the variable is
        // removed again, because it did not exist when this guard was made.
        ScopedEnv resources("SOME_GAME_RESOURCES", env.path().c_str());
        EXPECT_EQ(FileUtils::findResourceRoot(), env.path().string());
    }
    app.lastResortResourceRoot = (tree.path() / "gone").string();
    // The same identity with a last resort that does not exist. With the variable unset and no
    // folder beside the binary, no candidate is left and the answer is empty.
    identify(app);
    EXPECT_EQ(FileUtils::findResourceRoot(), "");
}

} // namespace
