// Line breaking and content size of labels: Japanese wrapping with its forbidden line starts
// and ends, forced breaks of long runs, newlines, and the size rules for width and box.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/testing/Harness.h"

namespace {

using engine::Label;
using engine::Size;
using engine::TextHAlignment;
using engine::TextVAlignment;
using engine::testing::Harness;

// Splits UTF-8 into characters (one string each).
std::vector<std::string> characters(const std::string& s) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

std::string join(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) {
        all += l;
    }
    return all;
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        out += s;
    }
    return out;
}

// A chat message as the game shows it: font size 26, wrapped at 300.
Label* message(const std::string& text) {
    return Label::createWithSystemFont(text, "", 26, Size{300, 0}, TextHAlignment::LEFT,
                                       TextVAlignment::TOP);
}

class LabelLayoutTest : public ::testing::Test {
protected:
    Harness harness_;
};

TEST_F(LabelLayoutTest, LongJapaneseTextWrapsWithinTheLineWidth) {
    const std::string text =
        "昨日の夜、駅前のコンビニで彼を見かけたの。「こんな時間に何してるの？」って聞いたら、"
        "慌てて帰っていったわ。あれは絶対に何か隠してる。";
    Label* label = message(text);
    ASSERT_NE(label, nullptr);

    EXPECT_GE(label->getLineCount(), 4);
    EXPECT_LE(label->getContentSize().width, 300);
    EXPECT_GT(label->getContentSize().width, 270);
    EXPECT_FLOAT_EQ(label->getContentSize().height,
                    std::ceil(label->getLineHeight() * static_cast<float>(label->getLineCount())));
    EXPECT_GT(label->getLineHeight(), 26);
    std::vector<float> widths = label->getLineWidths();
    for (std::size_t i = 0; i < widths.size(); ++i) {
        EXPECT_LE(widths[i], 300);
        if (i + 1 < widths.size()) {
            EXPECT_GT(widths[i], 200) << "lines are filled before they break";
        }
    }
    std::vector<std::string> lines = label->getLineStrings();
    EXPECT_EQ(join(lines), text) << "no character lost or added";
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_NE(characters(lines[i]).front(), "。") << "line " << i << ": " << lines[i];
        EXPECT_NE(characters(lines[i]).front(), "、") << "line " << i << ": " << lines[i];
    }
}

// For each character, the texts put it at every position around the end of the first line,
// so that one of them lands it exactly where a plain character-by-character wrap would break.
struct KinsokuCase {
    const char* ch;
    bool mayStartLine;
    bool mayEndLine;
};

TEST_F(LabelLayoutTest, ForbiddenLineStartsAndEnds) {
    const KinsokuCase cases[] = {
        {"。", false, true}, {"、", false, true}, {"」", false, true}, {"）", false, true},
        {"』", false, true}, {"！", false, true}, {"？", false, true}, {"…", false, true},
        {"ー", false, true}, {"っ", false, true}, {"ャ", false, true}, {"・", false, true},
        {"「", true, false}, {"（", true, false}, {"『", true, false}, {"【", true, false},
    };
    for (const KinsokuCase& c : cases) {
        for (int before = 8; before <= 13; ++before) {
            const std::string text = repeat("あ", before) + c.ch + "いいいいいいいいいいいいい";
            Label* label = message(text);
            std::vector<std::string> lines = label->getLineStrings();
            ASSERT_GE(lines.size(), 2u) << text;
            EXPECT_EQ(join(lines), text);
            for (std::size_t i = 0; i < lines.size(); ++i) {
                std::vector<std::string> chars = characters(lines[i]);
                if (!c.mayStartLine && i > 0) {
                    EXPECT_NE(chars.front(), c.ch) << "line " << i << " of " << text;
                }
                if (!c.mayEndLine && i + 1 < lines.size()) {
                    EXPECT_NE(chars.back(), c.ch) << "line " << i << " of " << text;
                }
            }
            for (float w : label->getLineWidths()) {
                EXPECT_LE(w, 300) << text;
            }
        }
    }
}

TEST_F(LabelLayoutTest, RunsWiderThanTheLineBreakByForce) {
    const std::string cases[] = {
        repeat("a", 80),                   // a word with no break opportunity
        repeat("。", 30),                  // nothing but characters that may not start a line
        "https://example.com/" + repeat("x", 60),
    };
    for (const std::string& text : cases) {
        Label* label = message(text);
        EXPECT_GE(label->getLineCount(), 2) << text;
        EXPECT_EQ(join(label->getLineStrings()), text);
        for (float w : label->getLineWidths()) {
            EXPECT_LE(w, 300) << text;
            EXPECT_GT(w, 0) << text;
        }
    }
}

TEST_F(LabelLayoutTest, BrokenUtf8AndNulShowAsReplacementCharactersAndNoByteIsLost) {
    // Content comes from outside the program: every broken sequence is one U+FFFD (the longest
    // start of a valid sequence), a NUL is one too, and the rest of the text stays.
    const std::string r = "\xEF\xBF\xBD"; // U+FFFD
    struct Case {
        const char* name;
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"a cut-off sequence alone", "\xE3\x81", r},
        {"a cut-off sequence at the end", "末尾が切れている\xE3\x81", "末尾が切れている" + r},
        {"a cut-off emoji at the end", "絵文字\xF0\x9F\x98", "絵文字" + r},
        {"bytes that start nothing", "\xFF\xFE壊れた文字", r + r + "壊れた文字"},
        {"a sequence broken in a wrapped run", repeat("あ", 14) + "\xE3\x81" + repeat("い", 14),
         repeat("あ", 14) + r + repeat("い", 14)},
        {"a lead byte followed by ASCII", "\xE3" "A", r + "A"},
        {"an overlong slash", "\xC0\xAF", r + r},
        {"an encoded surrogate", "\xED\xA0\x80", r + r + r},
        {"past U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
        {"a NUL inside", std::string("途中に") + '\0' + "ヌル", "途中に" + r + "ヌル"},
        {"a real U+FFFD", "記号" + r, "記号" + r},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Label* label = message(c.text);
        EXPECT_EQ(label->getString(), c.shown);
        EXPECT_EQ(join(label->getLineStrings()), c.shown);
        for (float w : label->getLineWidths()) {
            EXPECT_LE(w, 300);
        }
        // The same through setString on a label that shows something else.
        Label* changed = message("前");
        changed->setString(c.text);
        EXPECT_EQ(changed->getString(), c.shown);
        EXPECT_EQ(join(changed->getLineStrings()), c.shown);
    }
}

TEST_F(LabelLayoutTest, LatinTextBreaksBetweenWords) {
    const std::string text = "The quick brown fox jumps over the lazy dog and keeps on running.";
    Label* label = message(text);
    std::vector<std::string> lines = label->getLineStrings();
    ASSERT_GE(lines.size(), 2u);
    std::string rebuilt;
    for (const std::string& line : lines) {
        EXPECT_NE(line.front(), ' ');
        EXPECT_NE(line.back(), ' ') << "trailing spaces are not part of a line";
        rebuilt += (rebuilt.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(rebuilt, text) << "every break falls on a space";
}

TEST_F(LabelLayoutTest, NewlinesAlwaysBreak) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"一行目\n二行目", {"一行目", "二行目"}},
        {"上\n\n下", {"上", "", "下"}},
        {"窓\r\n扉", {"窓", "扉"}},
        {"終わり\n", {"終わり", ""}},
        {"", {}},
    };
    for (const Case& c : cases) {
        Label* label = Label::createWithSystemFont(c.text, "", 26);
        EXPECT_EQ(label->getLineStrings(), c.lines) << c.text;
        EXPECT_FLOAT_EQ(label->getContentSize().height,
                        std::ceil(label->getLineHeight() * static_cast<float>(c.lines.size())))
            << c.text;
    }
}

TEST_F(LabelLayoutTest, ContentSizeFollowsWidthAndBox) {
    const std::string longText = repeat("長い質問の文章です。", 12);
    Label* free = Label::createWithSystemFont("はい", "", 26);
    Label* wrapped = Label::createWithSystemFont(longText, "", 26, Size{450, 0});
    Label* boxed = Label::createWithSystemFont(longText, "", 26, Size{450, 120});
    Label* shortBoxed = Label::createWithSystemFont("はい", "", 26, Size{450, 120});

    // Without a width: the text's own size, one line.
    EXPECT_EQ(free->getLineCount(), 1);
    EXPECT_NEAR(free->getContentSize().width, 52, 2);
    EXPECT_FLOAT_EQ(free->getContentSize().height, std::ceil(free->getLineHeight()));
    // A width: at most that width, as high as the wrapped text; a short text stays narrow.
    Label* shortWrapped = Label::createWithSystemFont("はい", "", 26, Size{450, 0});
    EXPECT_LE(wrapped->getContentSize().width, 450);
    EXPECT_GT(wrapped->getContentSize().width, 400);
    EXPECT_EQ(shortWrapped->getContentSize().width, free->getContentSize().width);
    EXPECT_GT(wrapped->getContentSize().height, 120);
    // A box: exactly the box, however long or short the text.
    EXPECT_EQ(boxed->getContentSize(), (Size{450, 120}));
    EXPECT_EQ(shortBoxed->getContentSize(), (Size{450, 120}));

    // Changing the text or the style lays the label out again at once.
    free->setString(longText);
    EXPECT_EQ(free->getLineCount(), 1);
    free->setWidth(300);
    EXPECT_LE(free->getContentSize().width, 300);
    EXPECT_GT(free->getLineCount(), 3);
    float before = free->getContentSize().height;
    free->setSystemFontSize(40);
    EXPECT_GT(free->getContentSize().height, before);
    free->setDimensions(0, 0);
    EXPECT_EQ(free->getLineCount(), 1);
}

TEST_F(LabelLayoutTest, AnyFontNameMeansTheDefaultJapaneseFont) {
    Label* byDefault = Label::createWithSystemFont("日本語の文字", "", 26);
    Label* named = Label::createWithSystemFont("日本語の文字", "Arial", 26);
    Label* missingFile = Label::createWithSystemFont("日本語の文字", "font/nothing.ttf", 26);
    EXPECT_GT(byDefault->getContentSize().width, 100);
    EXPECT_EQ(named->getContentSize(), byDefault->getContentSize());
    EXPECT_EQ(missingFile->getContentSize(), byDefault->getContentSize());
}

} // namespace
