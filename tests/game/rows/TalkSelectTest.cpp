#include <string>

#include "Layer/Talk.h"
#include "RowsFixture.h"
#include "engine/Label.h"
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

    bool operator==(const Look&) const = default;
};

Look lookOf(Talk* row)
{
    auto* bubble = dynamic_cast<engine::Scale9Sprite*>(row->getChildByName("talk_bg"));
    auto* tail = dynamic_cast<engine::Sprite*>(row->getChildByName("talk_fukidashi"));
    auto* label = dynamic_cast<engine::Label*>(bubble->getChildByName("talk_label"));
    return {bubble->getTexture(), bubble->getContentSize(), bubble->getPosition(),
            tail->getTexture(), tail->isFlippedX(), label->getTextColor()};
}

using TalkSelectTest = RowsTest;

TEST_F(TalkSelectTest, SelectingTurnsTheBubbleYellowAndKeepsItsShape)
{
    for (int chara : {0, 3}) {
        SCOPED_TRACE(chara);
        Talk* row = Talk::create(chara, "犯人はこの中にいる、と思う。だって昨日の夜に見たんだから", "", "", 7);
        const Look built = lookOf(row);

        row->selectTalk();
        const Look selected = lookOf(row);
        EXPECT_EQ(selected.bubble, texture("image/play/hukidashi_yellow01.png"));
        EXPECT_EQ(selected.tail, texture("image/play/hukidashi_yellow02.png"));
        EXPECT_EQ(selected.bubbleSize, built.bubbleSize);
        EXPECT_EQ(selected.bubblePosition, built.bubblePosition);
        // The yellow tail is drawn for the left: mirrored for the player only.
        EXPECT_EQ(selected.tailFlipped, chara == 0);
        EXPECT_EQ(selected.text, (engine::Color4B{0, 0, 0, 255}));

        row->selectTalk(); // twice changes nothing more
        EXPECT_EQ(lookOf(row), selected);

        row->deselectTalk();
        EXPECT_EQ(lookOf(row), built);
        row->deselectTalk();
        EXPECT_EQ(lookOf(row), built);
    }
}

TEST_F(TalkSelectTest, RowsThatAreNeverSelectedStayAsBuilt)
{
    Talk* bot = Talk::create(28, "翔太さんが参加しました", "", "トークBot", 4);
    const Look built = lookOf(bot);
    bot->selectTalk();
    EXPECT_EQ(lookOf(bot), built);
    bot->deselectTalk();
    EXPECT_EQ(lookOf(bot), built);

    // Rows without a bubble and a tail: nothing to restyle, and nothing breaks.
    for (Talk* row : {Talk::create(16, "翌朝", "", "", 2), Talk::createWithStamp(true),
                      Talk::createWithTutorial("はじめに"), Talk::createWithQuestion("だれ？")}) {
        const std::size_t children = row->getChildrenCount();
        row->selectTalk();
        row->deselectTalk();
        EXPECT_EQ(row->getChildrenCount(), children);
    }
}

} // namespace
