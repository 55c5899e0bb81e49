/*
 * Checks what selecting and deselecting do to a row's look, both in its nodes and in the pixels on
 * screen. Each row is shown first and its look as built recorded; then selectTalk and deselectTalk
 * are called and the result is compared with that record. A Look holds the node properties that
 * may change, while a Frame draws the scene when it is constructed and keeps a copy of the pixels.
 * Colours are read as averages over parts of a frame, so they are compared with a tolerance,
 * whereas a return to the built look is checked byte for byte.
 */
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Layer/Talk.h"
#include "RowsFixture.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/RenderView.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"

namespace {

using rowstest::RowsTest;

// Everything selecting may change, to compare a row with itself.
struct Look {
    engine::Texture* bubble = nullptr;
    engine::Size bubbleSize;
    engine::Vec2 bubblePosition;
    engine::Texture* tail = nullptr;
    bool tailFlipped = false;
    engine::Color4B text;

    // Compares each member, so a field added to the struct takes part in the comparison by itself.
    // Textures are compared by pointer.
    bool operator==(const Look&) const = default;
};

// Meant for text rows: it needs the bubble, the tail and the label inside the bubble to be there.
Look lookOf(Talk* row)
{
    auto* bubble = dynamic_cast<engine::Scale9Sprite*>(row->getChildByName("talk_bg"));
    auto* tail = dynamic_cast<engine::Sprite*>(row->getChildByName("talk_fukidashi"));
    auto* label = dynamic_cast<engine::Label*>(bubble->getChildByName("talk_label"));
    return {bubble->getTexture(), bubble->getContentSize(), bubble->getPosition(),
            tail->getTexture(), tail->isFlippedX(), label->getTextColor()};
}

using TalkSelectTest = RowsTest;

// The frame as drawn now (RGBA bytes, top row first), and colours read from it.
class Frame {
public:
    // Draws before it captures, so the pixels include changes made to the row since the last
    // frame. The moment of construction therefore matters.
    Frame()
    {
        engine::Director::getInstance()->drawScene();
        SDL_Surface* s = engine::Director::getInstance()->getRenderView()->capturePixels();
        // Without a capture the frame stays empty with a size of 0 x 0, which empty() reports.
        if (!s) {
            return;
        }
        w_ = s->w;
        h_ = s->h;
        for (int y = 0; y < h_; ++y) {
            // Steps by pitch, as a surface's rows may be longer than their pixels. Only the 4 * w_
            // pixel bytes are copied, so padding never enters the comparison of two frames.
            const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
            bytes_.insert(bytes_.end(), row, row + 4 * w_);
        }
        SDL_FreeSurface(s);
    }
    bool empty() const { return bytes_.empty(); }
    // Two empty frames are equal as well. One test rules that out with empty(), the other by the
    // colours it reads, since an empty frame yields black.
    bool operator==(const Frame& other) const { return bytes_ == other.bytes_; }

    // The mean colour of the pixels inside `area` (design units, y up) that are not the black
    // of the empty screen.
    engine::Color3B mean(const engine::Rect& area) const
    {
        long sum[3] = {0, 0, 0};
        long count = 0;
        for (int y = static_cast<int>(area.getMinY()); y < static_cast<int>(area.getMaxY()); ++y) {
            for (int x = static_cast<int>(area.getMinX()); x < static_cast<int>(area.getMaxX()); ++x) {
                // Parts of the area outside the screen are left out of the mean.
                if (x < 0 || y < 0 || x >= w_ || y >= h_) {
                    continue;
                }
                // Turns y over, because the bytes start with the top row: in a frame 1136 high, y
                // 0 is row 1135. Design units serve directly as pixel indices, so the capture must
                // have one pixel per unit.
                const std::uint8_t* p = &bytes_[static_cast<std::size_t>(4 * ((h_ - 1 - y) * w_ + x))];
                // Skips near-black pixels, up to a sum of 59 over the three channels. This lets a
                // whole tail rectangle be averaged although its corners show the empty screen;
                // black text is skipped too.
                if (p[0] + p[1] + p[2] < 60) {
                    continue;
                }
                for (int c = 0; c < 3; ++c) {
                    sum[c] += p[c];
                }
                ++count;
            }
        }
        // Avoids dividing by zero when no pixel counted; the black returned matches none of the
        // expected fills.
        if (count == 0) {
            return {0, 0, 0};
        }
        return {static_cast<std::uint8_t>(sum[0] / count), static_cast<std::uint8_t>(sum[1] / count),
                static_cast<std::uint8_t>(sum[2] / count)};
    }

private:
    std::vector<std::uint8_t> bytes_;
    int w_ = 0;
    int h_ = 0;
};

// Converts two opposite corners and sorts them, so the rectangle keeps a positive size even if the
// node is mirrored by its scale.
engine::Rect worldRect(const engine::Node* node)
{
    const engine::Vec2 a = node->convertToWorldSpace({0, 0});
    const engine::Vec2 b = node->convertToWorldSpace({node->getContentSize().width, node->getContentSize().height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// Colours read from the frame: the fill of each bubble picture (and of its tail).
const engine::Color3B kGreen{143, 220, 104};
const engine::Color3B kWhite{255, 255, 255};
const engine::Color3B kYellow{255, 228, 92};

::testing::AssertionResult looksLike(const engine::Color3B& seen, const engine::Color3B& expected)
{
    // The mean takes in blended edge pixels, so it may be off by up to 12 per channel. The three
    // fills stay distinct: green and yellow differ by 112 in red, white and yellow by 163 in blue.
    auto near = [](int a, int b) { return std::abs(a - b) <= 12; };
    if (near(seen.r, expected.r) && near(seen.g, expected.g) && near(seen.b, expected.b)) {
        return ::testing::AssertionSuccess();
    }
    // int{} makes the channels print as numbers; as 8-bit values they would be streamed as
    // characters.
    return ::testing::AssertionFailure() << "saw (" << int{seen.r} << ", " << int{seen.g} << ", " << int{seen.b}
                                         << "), expected (" << int{expected.r} << ", " << int{expected.g} << ", "
                                         << int{expected.b} << ")";
}

// The bubble's fill, read in the padding left of the text, and the tail's mean colour.
struct Shown {
    engine::Color3B bubble;
    engine::Color3B tail;
};

Shown shownColours(Talk* row)
{
    Frame frame;
    const engine::Rect bubble = worldRect(row->getChildByName("talk_bg"));
    // The strip runs from 6 to 14 right of the bubble's left edge, inside the 20 of padding, and
    // 10 up and down from its middle, so it meets neither the text nor the corners.
    return {frame.mean({bubble.getMinX() + 6, bubble.getMidY() - 10, 8, 20}),
            frame.mean(worldRect(row->getChildByName("talk_fukidashi")))};
}

TEST_F(TalkSelectTest, SelectingTurnsTheBubbleYellowAndDeselectingBringsBackTheRowAsBuilt)
{
    struct Case {
        int chara;
        engine::Color3B colour;
    };
    for (const Case& c : {Case{0, kGreen}, Case{3, kWhite}}) {
        SCOPED_TRACE("chara " + std::to_string(c.chara));
        Talk* row = Talk::create(c.chara, "犯人はこの中にいる、と思う。だって昨日の夜に見たんだから", "", "", 7);
        // The row has to be in the scene before the first frame is taken, or the recorded look
        // would not contain it.
        show(row);
        const Look built = lookOf(row);
        const Frame builtFrame;
        Shown shown = shownColours(row);
        EXPECT_TRUE(looksLike(shown.bubble, c.colour));
        EXPECT_TRUE(looksLike(shown.tail, c.colour));

        // The second round selects a row that is already selected, which must not move, resize or
        // mirror anything again.
        for (int times = 1; times <= 2; ++times) {
            SCOPED_TRACE(times == 1 ? "selected" : "selected twice");
            row->selectTalk();
            shown = shownColours(row);
            EXPECT_TRUE(looksLike(shown.bubble, kYellow));
            EXPECT_TRUE(looksLike(shown.tail, kYellow));
            const Look selected = lookOf(row);
            EXPECT_EQ(selected.bubbleSize, built.bubbleSize);
            EXPECT_EQ(selected.bubblePosition, built.bubblePosition);
            // The yellow tail is drawn for the left: mirrored for the player only.
            EXPECT_EQ(selected.tailFlipped, c.chara == 0);
            EXPECT_EQ(selected.text, (engine::Color4B{0, 0, 0, 255}));
        }

        // Also deselects a row that is no longer selected; both rounds must give the built look.
        for (int times = 1; times <= 2; ++times) {
            SCOPED_TRACE(times == 1 ? "deselected" : "deselected twice");
            row->deselectTalk();
            EXPECT_EQ(lookOf(row), built);
            EXPECT_TRUE(Frame() == builtFrame) << "the row looks as it was built";
        }
        // Clears the screen for the next case, whose frames would otherwise still show this row.
        row->removeFromParent();
    }
}

// The bot's lines and the rows without a bubble and a tail look the same whatever is asked.
TEST_F(TalkSelectTest, RowsThatAreNeverSelectedStayAsBuilt)
{
    // Made one at a time: show() hands each row to the scene and lets the pool go.
    const std::vector<std::pair<const char*, std::function<Talk*()>>> rows = {
        {"bot", [] { return Talk::create(28, "翔太さんが参加しました", "", "トークBot", 4); }},
        {"note", [] { return Talk::create(16, "翌朝", "", "", 2); }},
        {"stamp", [] { return Talk::createWithStamp(true); }},
        {"tutorial", [] { return Talk::createWithTutorial("はじめに"); }},
        {"question", [] { return Talk::createWithQuestion("だれ？"); }},
    };
    for (const auto& [what, make] : rows) {
        SCOPED_TRACE(what);
        Talk* row = make();
        show(row);
        const Frame built;
        // Needed because the comparisons below would hold between two empty frames and prove
        // nothing.
        ASSERT_FALSE(built.empty());
        // Must be harmless for each kind listed, including those that have no bubble or tail under
        // the usual names.
        row->selectTalk();
        EXPECT_TRUE(Frame() == built) << "selected";
        row->deselectTalk();
        EXPECT_TRUE(Frame() == built) << "deselected";
        row->removeFromParent();
    }
}

} // namespace
