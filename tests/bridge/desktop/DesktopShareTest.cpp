/*
 * Checks what happens when a player shares a screenshot: the desktop host copies the picture into
 * a pictures folder, shows a notice that tells where it went or why it was not kept, and opens the
 * share link either way. The fixture takes a real screenshot through the engine and points the
 * host at a folder inside the harness's writable directory, so a share can be judged by the files
 * found there. A last test, without the fixture, covers how the pictures folder is looked up from
 * the user's configuration file, a variable and the home folder.
 */
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DesktopHost.h"
#include "Manager/NativeManager.h"
#include "PicturesDirectory.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/KeyValueStore.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Utils.h"
#include "engine/testing/Harness.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec2;

// The bytes are read in binary mode into a buffer sized from the file, so that a kept copy can be
// compared with its source byte for byte.
std::string contentOf(const fs::path& file)
{
    std::error_code error;
    std::string bytes(static_cast<std::size_t>(fs::file_size(file, error)), '\0');
    std::ifstream(file, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return error ? std::string() : bytes;
}

std::vector<fs::path> filesIn(const fs::path& dir)
{
    std::vector<fs::path> files;
    std::error_code ignored;
    // With an error code the iterator does not throw for a folder that cannot be opened, and the
    // list stays empty. Subfolders are listed as entries but not entered, and the order is
    // unspecified.
    for (const auto& entry : fs::directory_iterator(dir, ignored)) {
        files.push_back(entry.path());
    }
    return files;
}

// A screen that counts the touches reaching it, the desktop host with its pictures folder in
// the harness's writable directory, and a real screenshot to share.
class DesktopShareTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::setLogToStderr(false);
        auto* scene = engine::Scene::create();
        auto* layer = engine::Layer::create();
        scene->addChild(layer, 0, "main_layer");
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++sceneTouches_;
            return true;
        };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
        harness_.runScene(scene);

        auto host = std::make_unique<DesktopHost>();
        host_ = host.get();
        engine::HostBridge::setCurrent(std::move(host));
        pictures_ = fs::path(harness_.writablePath()) / "Pictures";
        fs::create_directories(pictures_);
        // This has to come before the first share, so that the copies land in the test's own
        // folder and not in the user's.
        host_->setPicturesDirectory(pictures_.string());

        screenshot_ = harness_.writablePath() + "screenshot.png";
        // The capture is requested here and the file is there after the next frame. The bare name
        // ends up in the writable directory, where the assertion below looks for it.
        engine::utils::captureScreen(nullptr, "screenshot.png");
        harness_.stepFrames(1);
        // A fatal failure in SetUp keeps the test body from running, so a missing screenshot is
        // not mistaken for a fault in sharing.
        ASSERT_TRUE(fs::exists(screenshot_));
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::permissions(pictures_, fs::perms::owner_all, ignored);
        engine::HostBridge::setCurrent(nullptr);
        engine::setLogToStderr(true);
    }

    // Shares as a profile card does; true when the completion ran.
    bool share()
    {
        bool completed = false;
        // The completion writes to a local of this method, so it has to run within the one frame
        // stepped below, before the method returns.
        NativeManager::shareTwitter("人物紹介「桜井ユイ」\n#zanmo男", screenshot_, [&completed] { completed = true; });
        harness_.stepFrames(1);
        return completed;
    }
    std::string noticeText() const
    {
        // A missing root, notice or label gives an empty text, so the tests can use an empty
        // result as the sign that the notice has gone.
        engine::Node* notice = host_->overlayRoot() ? host_->overlayRoot()->getChildByName(DesktopHost::kNoticeName) : nullptr;
        auto* label = notice ? dynamic_cast<engine::Label*>(notice->getChildByName("text")) : nullptr;
        return label ? label->getString() : "";
    }

    engine::testing::Harness harness_;
    DesktopHost* host_ = nullptr; // owned by HostBridge
    int sceneTouches_ = 0;
    fs::path pictures_;
    std::string screenshot_;
};

TEST_F(DesktopShareTest, AShareKeepsADatedCopyAndSaysWhereItWent)
{
    // The time is taken before and after the share, and the time in the file name must lie between
    // the two, with a second to spare on either side for rounding.
    const std::time_t before = std::time(nullptr);
    EXPECT_TRUE(share());
    const std::vector<fs::path> kept = filesIn(pictures_);
    ASSERT_EQ(kept.size(), 1u);
    const std::string name = kept[0].filename().string();
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(name, parts,
                                 std::regex(R"(talk_mystery_(\d{4})-(\d\d)-(\d\d)_(\d\d)-(\d\d)-(\d\d)\.png)")))
        << name;
    std::tm local{};
    // The tm fields count years from 1900 and months from 0, so 2024-03 becomes 124 and 2. The
    // value -1 for tm_isdst below lets mktime work out daylight saving time, without which the
    // result could be an hour off.
    local.tm_year = std::stoi(parts[1]) - 1900;
    local.tm_mon = std::stoi(parts[2]) - 1;
    local.tm_mday = std::stoi(parts[3]);
    local.tm_hour = std::stoi(parts[4]);
    local.tm_min = std::stoi(parts[5]);
    local.tm_sec = std::stoi(parts[6]);
    local.tm_isdst = -1;
    const std::time_t named = std::mktime(&local);
    EXPECT_GE(named, before - 1) << name;
    EXPECT_LE(named, std::time(nullptr) + 1) << name;
    EXPECT_EQ(contentOf(kept[0]), contentOf(screenshot_));
    EXPECT_EQ(host_->lastSavedPicture(), kept[0].string());

    EXPECT_EQ(noticeText(), "スクリーンショットを保存しました\n" + kept[0].string());
    ASSERT_EQ(host_->openedLinks().size(), 1u);
    EXPECT_EQ(host_->openedLinks()[0], DesktopHost::shareLink("人物紹介「桜井ユイ」\n#zanmo男"));

    // A second share in the same second keeps a second copy; the notice is replaced, not added.
    EXPECT_TRUE(share());
    EXPECT_EQ(filesIn(pictures_).size(), 2u);
    EXPECT_EQ(host_->overlayRoot()->getChildrenCount(), 1u);

    // The notice takes no touch and goes by itself.
    harness_.tap(Vec2{320, 1100});
    EXPECT_EQ(sceneTouches_, 1);
    // Stepping just past the notice's own duration ties the check to the constant, so it still
    // holds if that duration is changed.
    harness_.stepSeconds(static_cast<double>(DesktopHost::kNoticeSeconds) + 0.1);
    EXPECT_EQ(noticeText(), "");
}

// A folder that is missing, a file in its place, a folder that cannot be written, a picture
// that is not there: the player is told, the link still opens, the game goes on, the store
// keeps what it had.
TEST_F(DesktopShareTest, APictureThatCannotBeKeptIsReportedAndNothingElseChanges)
{
    // The value is stored and flushed before the failures begin, so that it can be looked for
    // afterwards both in the open store and in its file.
    engine::KeyValueStore::shared().setInt("StageState4", 2);
    engine::KeyValueStore::shared().flush();

    const fs::path missing = pictures_ / "not_there";
    const fs::path plainFile = pictures_ / "a_file";
    std::ofstream(plainFile) << "x";
    const fs::path locked = pictures_ / "locked";
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    // The superuser writes through permissions: /proc takes no new file from anyone.
    const bool lockable = ::access(locked.c_str(), W_OK) != 0;
    struct Case {
        std::string dir;
        std::string picture;
        std::string says;
    };
    const std::vector<Case> cases = {
        {missing.string(), screenshot_, "保存先のフォルダがありません"},
        {plainFile.string(), screenshot_, "保存先のフォルダがありません"},
        {lockable ? locked.string() : std::string("/proc"), screenshot_, "に書き込めません"},
        {pictures_.string(), harness_.writablePath() + "never_saved.png", "画像がまだできていません"},
    };
    for (const Case& c : cases) {
        host_->setPicturesDirectory(c.dir);
        // The folder already holds a_file and locked, so the count is compared with its value
        // before the share and not with zero. An equal count means that no partial copy was left
        // behind.
        const std::size_t before = filesIn(pictures_).size();
        const std::size_t links = host_->openedLinks().size();
        bool completed = false;
        NativeManager::shareTwitter("人物紹介「」\n#zanmo男", c.picture, [&completed] { completed = true; });
        harness_.stepFrames(1);
        EXPECT_TRUE(completed) << c.dir;
        // A match at position 0 means that the notice opens with the failure line. The reason is
        // searched for anywhere in the text, since a path may stand around it.
        EXPECT_EQ(noticeText().rfind("スクリーンショットを保存できませんでした\n", 0), 0u) << c.dir << ": " << noticeText();
        EXPECT_NE(noticeText().find(c.says), std::string::npos) << c.dir << ": " << noticeText();
        EXPECT_EQ(host_->lastSavedPicture(), "");
        EXPECT_EQ(filesIn(pictures_).size(), before) << c.dir;
        EXPECT_EQ(host_->openedLinks().size(), links + 1) << c.dir;

        const int touches = sceneTouches_;
        harness_.tap(Vec2{320, 600});
        harness_.stepFrames(5);
        EXPECT_EQ(sceneTouches_, touches + 1) << "the game goes on";
    }
    EXPECT_EQ(engine::KeyValueStore::shared().getInt("StageState4", 0), 2);
    // Closing the shared store and opening the file anew reads the value from disk, not from what
    // the open store still holds in memory.
    engine::KeyValueStore::closeShared();
    EXPECT_EQ(engine::KeyValueStore::open(harness_.writablePath() + "store.sqlite")->getInt("StageState4", 0), 2);
}

TEST(PicturesDirectory, FoundAsXdgUserDirFindsIt)
{
    // mkdtemp writes the generated name over the X characters, so this must be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/pictures_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string home = pattern;
    fs::create_directories(home + "/.config");
    fs::create_directories(home + "/elsewhere");
    struct Case {
        const char* what;
        std::string userDirs; // "" for no file
        std::string configHome;
        std::string fromEnvironment;
        std::string found;
    };
    // The cases fix the order of the lookup: an absolute or $HOME path in the file, then the
    // variable, then Pictures under home. $HOME stands for the home passed to find():
    // "$HOME/Bilder" becomes the temporary folder plus /Bilder, whatever the real home is.
    const std::vector<Case> cases = {
        {"no file, no variable", "", "", "", home + "/Pictures"},
        {"the file under $HOME", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "", "",
         home + "/Bilder"},
        {"an absolute path, indented", "# written by xdg-user-dirs-update\n  XDG_PICTURES_DIR=\"/srv/photos\"\n", "", "",
         "/srv/photos"},
        {"the file wins over the variable", "XDG_PICTURES_DIR=\"$HOME/画像\"\n", "", "/var/pics", home + "/画像"},
        {"a commented line is not read", "# XDG_PICTURES_DIR=\"$HOME/Old\"\n", "", "/var/pics", "/var/pics"},
        {"a relative path is ignored", "XDG_PICTURES_DIR=\"Pictures2\"\n", "", "", home + "/Pictures"},
        {"the configuration folder of XDG_CONFIG_HOME", "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n", home + "/elsewhere", "",
         home + "/Fotos"},
    };
    for (const Case& c : cases) {
        const std::string config = c.configHome.empty() ? home + "/.config" : c.configHome;
        // Both places the file can be in are cleared first, or the file of an earlier case would
        // answer for this one. Removing a file that does not exist is not an error.
        fs::remove(home + "/.config/user-dirs.dirs");
        fs::remove(home + "/elsewhere/user-dirs.dirs");
        if (!c.userDirs.empty()) {
            std::ofstream(config + "/user-dirs.dirs") << c.userDirs;
        }
        EXPECT_EQ(PicturesDirectory::find(home, c.configHome, c.fromEnvironment), c.found) << c.what;
    }
    EXPECT_EQ(PicturesDirectory::find("", "", ""), "") << "no home";
    std::error_code ignored;
    fs::remove_all(home, ignored);
}

} // namespace
