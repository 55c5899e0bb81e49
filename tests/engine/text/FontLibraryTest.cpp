// Which font labels use: the system's Japanese sans by default, a font file under the
// resources' "font" folder when there is a usable one, a font file named by the label.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/FontLibrary.h"
#include "engine/Label.h"
#include "engine/testing/Harness.h"

namespace {

namespace fs = std::filesystem;
using engine::FontLibrary;
using engine::Label;
using engine::testing::Harness;
using engine::testing::HarnessOptions;

// The face fontconfig gives for Japanese, found with the project's own resources (which ship
// no font of their own).
FontLibrary::Face systemFace() {
    Harness harness;
    return FontLibrary::getInstance().getDefaultFace();
}

class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/font_test_XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

TEST(FontLibraryTest, DefaultIsAJapaneseSystemFont) {
    FontLibrary::Face face = systemFace();
    ASSERT_FALSE(face.empty()) << "fonts-noto-cjk is installed by scripts/setup";
    EXPECT_TRUE(fs::exists(face.file));
    Harness harness;
    // Kana and kanji have real glyphs: a line of them is about one em per character.
    Label* label = Label::createWithSystemFont("あいうえお漢字", "", 20);
    EXPECT_NEAR(label->getContentSize().width, 7 * 20, 7);
}

TEST(FontLibraryTest, FontUnderTheResourcesReplacesTheSystemFont) {
    const FontLibrary::Face system = systemFace();
    ASSERT_FALSE(system.empty());
    TempDir root;
    fs::create_directories(root.path() / "font");
    // Not a font at all: passed over.
    std::ofstream(root.path() / "font" / "aaa_broken.ttf") << "not a font";
    // A usable one (the system's file under another name).
    const fs::path ours = root.path() / "font" / "default.ttc";
    fs::create_symlink(system.file, ours);

    HarnessOptions options;
    options.resourceRoot = root.path().string();
    {
        Harness harness(options);
        EXPECT_EQ(FontLibrary::getInstance().getDefaultFace().file, ours.string());
        EXPECT_EQ(FontLibrary::getInstance().resolve("").file, ours.string());
        EXPECT_EQ(FontLibrary::getInstance().resolve("Helvetica").file, ours.string());
        const std::string named = (root.path() / "font" / "aaa_broken.ttf").string();
        EXPECT_EQ(FontLibrary::getInstance().resolve("font/aaa_broken.ttf").file, named)
            << "a label that names a font file gets that file";
        // ... unless it cannot be opened: then the label falls back to the default face.
        Label* broken = Label::createWithSystemFont("文字", "font/aaa_broken.ttf", 20);
        Label* plain = Label::createWithSystemFont("文字", "", 20);
        EXPECT_EQ(broken->getLineCount(), 1);
        EXPECT_EQ(broken->getContentSize(), plain->getContentSize());
        EXPECT_EQ(FontLibrary::getInstance().resolve("font/aaa_broken.ttf").file, ours.string());
    }
    // Back on the project's resources the system font returns.
    EXPECT_EQ(systemFace(), system);
}

} // namespace
