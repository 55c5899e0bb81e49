/*
 * Builds chat rows through the Talk factories and checks the node tree each one returns: child
 * order, positions, sizes, textures and text. Positions are in the parent's space with y going up,
 * so an icon is placed in the 640-wide row but a label in the bubble or frame that holds it. Where
 * a row's height varies, the expected numbers are worked out from the measured text or the
 * picture's size; elsewhere they are fixed. Two tests go beyond layout: the choice of refusing
 * stamp is compared with a replay of the seeded generator, and the button row is shown and touched
 * through the harness.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "Layer/Talk.h"
#include "RowsFixture.h"
#include "engine/Label.h"
#include "engine/Random.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"

namespace {

using rowstest::RowsTest;

// Draws a 130-wide icon 70 wide. Half of that is the 35 in the icon expectations: with its centre
// 35 below the row's top, the icon touches the top edge.
constexpr float kIconScale = 70.0f / 130.0f; // the icons are 130 wide
// The tail is not scaled, so its centre lies 14 below the row's top.
constexpr float kTailHeight = 28.0f;
// The unscaled width, because the tail is offset by half of it and not by half of the drawn 70.
// That puts the tail's centre at 45 + 65 = 110 on the left and 595 - 65 = 530 on the right,
// exactly on the bubble's outer edge.
constexpr float kIconWidth = 130.0f;

// Gives null for an index past the end, so a row with too few children shows up as a failed
// expectation instead of a read outside the list.
engine::Node* childAt(engine::Node* row, std::size_t index)
{
    return index < row->getChildrenCount() ? row->getChildren()[index] : nullptr;
}

// Compares the position in the parent's space. The ASSERT inside returns from this helper only, so
// the calling test runs on after a null node; it also requires the helper to return void.
void expectAt(const engine::Node* node, float x, float y, const std::string& what)
{
    ASSERT_NE(node, nullptr) << what;
    EXPECT_FLOAT_EQ(node->getPositionX(), x) << what;
    EXPECT_FLOAT_EQ(node->getPositionY(), y) << what;
}

using RowGeometryTest = RowsTest;

// Left for everybody but the player; icon and tail hang from the top; the bubble's outer edge
// stays 110 from the speaker's side whatever the text's length; every bubble is its text plus
// 20 on each side; text wraps at 300.
TEST_F(RowGeometryTest, MessageRowsFollowTheSpeakersSide)
{
    struct Case {
        // 0 is the player, whose row is laid out from the right; the other values in this test go
        // to the left.
        int chara;
        std::string text;
        bool wraps;
    };
    // Has no spaces, so it can only wrap if the label breaks lines between characters.
    const std::string longText =
        "今日は駅前のカフェで待ち合わせだったのに、三十分待っても誰も来なくて、結局ひとりでケーキを二つ食べました";
    const std::vector<Case> cases = {
        {3, "うん", false},
        {3, longText, true},
        {0, "はい", false},
        {0, longText, true},
        {28, "翔太さんが参加しました", false},
    };
    // A failed ASSERT in the loop ends the whole test, so the cases after it do not run; the trace
    // tells which one stopped it.
    for (const Case& c : cases) {
        SCOPED_TRACE("chara " + std::to_string(c.chara) + ": " + c.text);
        Talk* row = Talk::create(c.chara, c.text, "", "name", 5);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->kind, Talk::TEXT);
        EXPECT_EQ(row->talkId, 5);
        EXPECT_EQ(row->charaName, "name");
        EXPECT_FLOAT_EQ(row->getAnchorPoint().x, 0.5f);
        EXPECT_FLOAT_EQ(row->getAnchorPoint().y, 0.5f);
        ASSERT_EQ(row->getChildrenCount(), 3u);

        auto* icon = row->getChildByName("talk_icon");
        auto* tail = row->getChildByName("talk_fukidashi");
        auto* bubble = dynamic_cast<engine::Scale9Sprite*>(row->getChildByName("talk_bg"));
        // The pointers are used without further checks below, so a missing part has to stop the
        // test here.
        ASSERT_TRUE(icon && tail && bubble);
        // Drawn in this order: icon, tail, bubble.
        EXPECT_EQ(childAt(row, 0), icon);
        EXPECT_EQ(childAt(row, 1), tail);
        EXPECT_EQ(childAt(row, 2), bubble);

        auto* label = dynamic_cast<engine::Label*>(bubble->getChildByName("talk_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), c.text);
        EXPECT_FLOAT_EQ(label->getSystemFontSize(), 26.0f);
        EXPECT_EQ(label->getTextColor(), (engine::Color4B{0, 0, 0, 255}));
        // The measured size of the laid-out text. The bubble and row expectations are built on it,
        // so they hold whatever the font's metrics are.
        const engine::Size text = label->getContentSize();
        // This is the wrapping limit and stays 300 even for a short text, whose content width is
        // smaller.
        EXPECT_FLOAT_EQ(label->getWidth(), 300.0f);
        if (c.wraps) {
            EXPECT_LE(text.width, 300.0f);
            // The lower bound shows that lines are filled before they break. With characters about
            // 26 wide, 11 fit in 300 and make a line of about 286.
            EXPECT_GT(text.width, 250.0f);
            EXPECT_GT(label->getLineCount(), 1);
        } else {
            EXPECT_LT(text.width, 300.0f);
            EXPECT_EQ(label->getLineCount(), 1);
        }
        for (float line : label->getLineWidths()) {
            EXPECT_LE(line, 300.0f);
        }
        const engine::Size bubbleSize = bubble->getContentSize();
        EXPECT_FLOAT_EQ(bubbleSize.width, text.width + 40);
        EXPECT_FLOAT_EQ(bubbleSize.height, text.height + 40);
        expectAt(label, bubbleSize.width / 2, bubbleSize.height / 2, "label");

        // The row is as high as its bubble, so h is also the y of the row's top edge, from which
        // the icon and tail are measured.
        const float h = bubbleSize.height;
        EXPECT_FLOAT_EQ(row->getContentSize().width, 640.0f);
        EXPECT_FLOAT_EQ(row->getContentSize().height, h);
        EXPECT_FLOAT_EQ(icon->getScale(), kIconScale);
        if (c.chara == 0) {
            expectAt(icon, 595, h - 35, "icon");
            expectAt(tail, 595 - kIconWidth / 2, h - kTailHeight / 2, "tail");
            // For a bubble 340 wide the centre is 640 - 170 - 110 = 360, and its right edge 530,
            // the x of the tail's centre. A longer text moves the centre and the left edge only.
            expectAt(bubble, 640 - bubbleSize.width / 2 - 110, h / 2, "bubble");
            EXPECT_FLOAT_EQ(640 - bubble->getBoundingBox().getMaxX(), 110.0f);
            // Textures are compared by pointer, so this relies on texture() returning the same
            // object that the row uses for that path.
            EXPECT_EQ(bubble->getTexture(), texture("image/play/hukidashi_green01.png"));
            EXPECT_EQ(dynamic_cast<engine::Sprite*>(tail)->getTexture(),
                      texture("image/play/hukidashi_green02.png"));
        } else {
            expectAt(icon, 45, h - 35, "icon");
            expectAt(tail, 45 + kIconWidth / 2, h - kTailHeight / 2, "tail");
            // The mirror of the player's case: a bubble 340 wide has its centre at 280 and its
            // left edge at 110.
            expectAt(bubble, bubbleSize.width / 2 + 110, h / 2, "bubble");
            EXPECT_FLOAT_EQ(bubble->getBoundingBox().getMinX(), 110.0f);
            EXPECT_EQ(bubble->getTexture(), texture("image/play/hukidashi_white01.png"));
            EXPECT_EQ(dynamic_cast<engine::Sprite*>(tail)->getTexture(),
                      texture("image/play/hukidashi_white02.png"));
        }
    }
}

TEST_F(RowGeometryTest, PictureMessageShowsThePictureAtHalfSizeAndNotItsText)
{
    struct Case {
        int chara;
        std::string image;
        // The size before scaling. 400 x 560 is drawn as 200 x 280 and, with 20 on each side,
        // gives a bubble of 240 x 320; the 200 x 200 stamp gives 140 x 140.
        float pictureWidth, pictureHeight; // the image actually shown
    };
    const std::vector<Case> cases = {
        {2, "ill_007.png", 400, 560},
        {0, "ill_007.png", 400, 560},
        // A picture that does not exist shows the refusing stamp in its place.
        {2, "no_such_picture.png", 200, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.chara) + " " + c.image);
        // A text is passed along with the image on purpose: the image decides the kind, and the
        // text must not get a label.
        Talk* row = Talk::create(c.chara, "見えない文", c.image, "", 9);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->kind, Talk::PICTURE);
        auto* bubble = row->getChildByName("talk_bg");
        ASSERT_NE(bubble, nullptr);
        EXPECT_EQ(bubble->getChildByName("talk_label"), nullptr);
        ASSERT_EQ(bubble->getChildrenCount(), 1u);
        auto* picture = dynamic_cast<engine::Sprite*>(bubble->getChildren()[0]);
        ASSERT_NE(picture, nullptr);
        EXPECT_FLOAT_EQ(picture->getScale(), 0.5f);
        // The content size ignores the node's scale, so it is compared with the full picture width
        // although the picture is drawn at half of it.
        EXPECT_FLOAT_EQ(picture->getContentSize().width, c.pictureWidth);
        const float bw = c.pictureWidth / 2 + 40;
        const float bh = c.pictureHeight / 2 + 40;
        EXPECT_FLOAT_EQ(bubble->getContentSize().width, bw);
        EXPECT_FLOAT_EQ(bubble->getContentSize().height, bh);
        expectAt(picture, bw / 2, bh / 2, "picture");
        EXPECT_FLOAT_EQ(row->getContentSize().height, bh);
        // For the 240-wide bubble this is 640 - 120 - 110 = 410 for the player and 120 + 110 = 230
        // for the others, the same 110 margin as for text.
        const float x = c.chara == 0 ? 640 - bw / 2 - 110 : bw / 2 + 110;
        expectAt(bubble, x, bh / 2, "bubble");
    }
    // The sizes above cannot tell the stamp from another 200 x 200 picture, so the texture is
    // checked too.
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(
                  Talk::create(2, "", "no_such_picture.png", "", 1)->getChildByName("talk_bg")->getChildren()[0])
                  ->getTexture(),
              texture("image/play/stamp_no.png"));
}

TEST_F(RowGeometryTest, CharacterSixteenIsANoteEvenWithAPicture)
{
    // The second round passes an image that would make a picture row for character 2, which shows
    // that character 16 is decided before the image is looked at.
    for (const std::string& image : {std::string(), std::string("ill_007.png")}) {
        Talk* row = Talk::create(16, "三日後", image, "", 4);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->kind, Talk::NOTE);
        EXPECT_EQ(row->getChildByName("talk_bg"), nullptr);
        EXPECT_EQ(row->getChildByName("talk_icon"), nullptr);
        ASSERT_EQ(row->getChildrenCount(), 1u);
        auto* frame = dynamic_cast<engine::Sprite*>(row->getChildren()[0]);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getTexture(), texture("image/play/setsumei_flame.png"));
        EXPECT_FLOAT_EQ(row->getContentSize().width, 640.0f);
        EXPECT_FLOAT_EQ(row->getContentSize().height, 64.0f);
        expectAt(frame, 320, 32, "frame");
        ASSERT_EQ(frame->getChildrenCount(), 1u);
        auto* label = dynamic_cast<engine::Label*>(frame->getChildren()[0]);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), "三日後");
        EXPECT_EQ(label->getTextColor(), (engine::Color4B{255, 255, 255, 255}));
        EXPECT_FLOAT_EQ(label->getSystemFontSize(), 20.0f);
        // The label is a child of the frame, so this is in the frame's space: a centre of 300
        // means a frame 600 wide, which leaves 20 free on each side of the row.
        expectAt(label, 300, 32, "label at the frame's centre");
    }
}

TEST_F(RowGeometryTest, StampsStandOnThePlayersSide)
{
    for (bool yes : {true, false}) {
        Talk* row = Talk::createWithStamp(yes);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->kind, Talk::STAMP);
        // Stamps belong to no line of the talk, so they carry this marker in place of an id.
        EXPECT_EQ(row->talkId, Talk::kNoTalkId);
        ASSERT_EQ(row->getChildrenCount(), 2u);
        auto* icon = dynamic_cast<engine::Sprite*>(childAt(row, 0));
        auto* stamp = dynamic_cast<engine::Sprite*>(childAt(row, 1));
        ASSERT_TRUE(icon && stamp);
        EXPECT_EQ(icon->getTexture(), texture("image/icon/icon_0.png"));
        EXPECT_FLOAT_EQ(icon->getScale(), kIconScale);
        EXPECT_FLOAT_EQ(row->getContentSize().height, 200.0f);
        expectAt(icon, 595, 165, "icon");
        // Half of the 200-wide stamp plus the usual 110 margin gives x 430, so its right edge is
        // at 530 like that of the player's bubbles.
        expectAt(stamp, 640 - 100 - 110, 100, "stamp");
        // A refusal may show either of two pictures, depending on a random draw, so only the
        // approving texture is fixed here.
        if (yes) {
            EXPECT_EQ(stamp->getTexture(), texture("image/play/stamp_yes.png"));
        }
    }
}

// Each refusing stamp draws a number from 0 to 99 and is the rare one below 10; approving
// stamps draw nothing. Replaying the seeded generator gives the exact expected sequence, so a
// rate that is off by a single point fails.
TEST_F(RowGeometryTest, RefusalIsTheRareStampExactlyWhenItsDrawIsInTheBottomTenth)
{
    engine::Texture* rare = texture("image/play/stamp_no_rare.png");
    engine::Texture* plain = texture("image/play/stamp_no.png");
    engine::Texture* yes = texture("image/play/stamp_yes.png");
    constexpr int kStamps = 3000;
    for (std::uint32_t seed : {1u, 20240601u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Has to come right before the first stamp: a draw in between would shift the sequence
        // against the replay below.
        engine::seedRandom(seed);
        std::vector<bool> shown;
        for (int i = 0; i < kStamps; ++i) {
            // Child 0 is the icon and child 1 the stamp.
            auto* stamp =
                dynamic_cast<engine::Sprite*>(Talk::createWithStamp(false)->getChildren()[1]);
            ASSERT_NE(stamp, nullptr);
            ASSERT_TRUE(stamp->getTexture() == rare || stamp->getTexture() == plain);
            shown.push_back(stamp->getTexture() == rare);
            // Mixes approving stamps in between the refusals. If one of them drew a number, the
            // refusals after it would use later draws than the replay does and the comparison
            // would fail.
            if (i % 3 == 0) {
                auto* approving =
                    dynamic_cast<engine::Sprite*>(Talk::createWithStamp(true)->getChildren()[1]);
                ASSERT_NE(approving, nullptr);
                ASSERT_EQ(approving->getTexture(), yes);
            }
        }
        // Starts the same sequence again; from here each randomInt call stands for one refusing
        // stamp, in order.
        engine::seedRandom(seed);
        int rareCount = 0;
        for (int i = 0; i < kStamps; ++i) {
            // Ten of the hundred possible values, 0 to 9, are below 10. A draw of 10 already means
            // the plain stamp.
            const bool expected = engine::randomInt(0, 99) < 10;
            ASSERT_EQ(shown[static_cast<std::size_t>(i)], expected) << "stamp " << i;
            rareCount += expected ? 1 : 0;
        }
        // The replay itself is a fair one-in-ten (300 expected, ±5 standard deviations).
        EXPECT_GT(rareCount, 220);
        // The deviation is the root of 3000 * 0.1 * 0.9, about 16.4, and five of them are about
        // 82, which gives the rounded bounds 220 and 380. The seeds are fixed, so the count is the
        // same on each run.
        EXPECT_LT(rareCount, 380);
    }
}

TEST_F(RowGeometryTest, QuestionBubbleHasAFixedSizeWhateverTheQuestion)
{
    // A very short question, a long one without a single place to break between words, and a long
    // Japanese one: none may change the sizes below.
    for (const std::string& question :
         {std::string("だれ？"), std::string(400, 'a'),
          std::string("翔太が札幌にいないとわかる発言はどれ？翔太が札幌にいないとわかる発言はどれ？"
                      "翔太が札幌にいないとわかる発言はどれ？翔太が札幌にいないとわかる発言はどれ？")}) {
        Talk* row = Talk::createWithQuestion(question);
        ASSERT_NE(row, nullptr);
        // Question rows share their kind with stamps, so kind alone does not tell the two apart.
        EXPECT_EQ(row->kind, Talk::STAMP);
        EXPECT_FLOAT_EQ(row->getContentSize().width, 640.0f);
        EXPECT_FLOAT_EQ(row->getContentSize().height, 140.0f);
        ASSERT_EQ(row->getChildrenCount(), 3u);
        auto* icon = childAt(row, 0);
        auto* tail = dynamic_cast<engine::Sprite*>(childAt(row, 1));
        auto* bubble = dynamic_cast<engine::Scale9Sprite*>(childAt(row, 2));
        ASSERT_TRUE(icon && tail && bubble);
        EXPECT_EQ(bubble->getTexture(), texture("image/play/popup/hukidashi.png"));
        EXPECT_EQ(tail->getTexture(), texture("image/play/popup/hukidashi_01.png"));
        expectAt(icon, 595, 105, "icon");
        expectAt(tail, 595 - kIconWidth / 2, 140 - kTailHeight / 2, "tail");
        // The fixed 470 width gives 640 - 235 - 110 = 295, the same rule as for the player's text
        // bubbles.
        expectAt(bubble, 295, 70, "bubble");
        EXPECT_FLOAT_EQ(bubble->getContentSize().width, 470.0f);
        EXPECT_FLOAT_EQ(bubble->getContentSize().height, 140.0f);
        ASSERT_EQ(bubble->getChildrenCount(), 1u);
        auto* label = dynamic_cast<engine::Label*>(bubble->getChildren()[0]);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), question);
        // The label is a fixed box, 10 smaller than the bubble on each side: 470 - 20 and 140 -
        // 20. Its size therefore says nothing about the text in it.
        EXPECT_FLOAT_EQ(label->getContentSize().width, 450.0f);
        EXPECT_FLOAT_EQ(label->getContentSize().height, 120.0f);
        expectAt(label, 235, 70, "label");
        // The bubble is not found under the name that text and picture rows use, which is why the
        // parts are taken by index above.
        EXPECT_EQ(row->getChildByName("talk_bg"), nullptr);
    }
}

TEST_F(RowGeometryTest, TutorialNoteIsTheFrameTwiceAsHighAndItsTextCanChange)
{
    Talk* row = Talk::createWithTutorial("ようこそ！\n画面をタップしてね");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->kind, Talk::TUTORIAL);
    // Twice the 64 of a note row, to match the frame's vertical scale of 2.
    EXPECT_FLOAT_EQ(row->getContentSize().height, 128.0f);
    auto* frame = row->getChildByName("tutorial_bg");
    auto* label = dynamic_cast<engine::Label*>(row->getChildByName("tutorial_label"));
    ASSERT_TRUE(frame && label);
    EXPECT_FLOAT_EQ(frame->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(frame->getScaleY(), 2.0f);
    expectAt(frame, 320, 64, "frame");
    expectAt(label, 320, 64, "label");
    // The label hangs on the row and not on the frame; as a child of the frame it would be
    // stretched to double height with it.
    EXPECT_EQ(label->getParent(), row);
    EXPECT_EQ(label->getLineCount(), 2);
    EXPECT_EQ(label->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
    EXPECT_EQ(label->getVerticalAlignment(), engine::TextVAlignment::CENTER);

    row->setTutoial("次へ");
    // The label fetched before the call shows the new text, so the node is kept and only its
    // string changes. The row keeps its height although the text went from two lines to one.
    EXPECT_EQ(label->getString(), "次へ");
    EXPECT_FLOAT_EQ(row->getContentSize().height, 128.0f);
}

TEST_F(RowGeometryTest, ButtonRowRunsItsCallbackOnlyWhenReleasedOnTheButton)
{
    int runs = 0;
    // The callback holds a reference to the local counter, so it must not run after this test has
    // returned.
    Talk* row = Talk::createWithButton([&runs] { ++runs; });
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->kind, Talk::BUTTON);
    EXPECT_FLOAT_EQ(row->getContentSize().height, 96.0f);
    ASSERT_EQ(row->getChildrenCount(), 1u);
    expectAt(row->getChildren()[0], 320, 48, "button");
    show(row);

    harness_.press({320, 568});
    harness_.stepFrames(1);
    // 132 above the press, more than the row's whole height of 96, so the finger is surely off the
    // button.
    harness_.move({320, 700});
    harness_.stepFrames(1);
    harness_.release({320, 700}); // released outside
    harness_.stepFrames(1);
    EXPECT_EQ(runs, 0);

    // Centred at 320, the button covers x from 100 to 540, and 60 lies left of it.
    harness_.tap({60, 560}); // beside the 440-wide button, in the row
    EXPECT_EQ(runs, 0);

    harness_.tap({320, 568});
    EXPECT_EQ(runs, 1);
}

} // namespace
