#include <cstdlib>
#include <string>
#include <vector>

#include "Layer/Talk.h"
#include "RowsFixture.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace {

using rowstest::RowsTest;

// Pictures of every row kind for people to look at, not a check: run with
//   game_rows_tests --gtest_also_run_disabled_tests --gtest_filter='*RowsPicture*'
// and find rows_chat.png, rows_other.png and rows_ad.png in $TM_SCREENSHOT_DIR (default /tmp).
using RowsPicture = RowsTest;

std::string shotPath(const std::string& name)
{
    const char* dir = std::getenv("TM_SCREENSHOT_DIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/" + name;
}

// Stacks rows from the top, 20 apart, as the chat does.
void stack(engine::Node* scene, const std::vector<Talk*>& rows)
{
    float y = 1136 - 20;
    for (Talk* row : rows) {
        row->setPosition(320, y - row->getContentSize().height / 2);
        scene->addChild(row);
        y -= row->getContentSize().height + 20;
    }
}

TEST_F(RowsPicture, DISABLED_EveryKind)
{
    auto* background = engine::Sprite::create("image/play/bg_blue.png");
    ASSERT_NE(background, nullptr);
    background->setPosition(320, 568);
    scene_->addChild(background);
    Talk* selected = Talk::create(3, "昨日は二十二時まで会社にいたよ。帰りにコンビニで肉まん買った", "", "", 4);
    stack(scene_, {
                      Talk::create(16, "――金曜日の夜", "", "", 1),
                      Talk::create(2, "ねえ、昨日どこにいたの？", "", "", 2),
                      Talk::create(0, "うん", "", "", 3),
                      selected,
                      Talk::create(0, "そうなんだ。駅前のお店、まだ開いてた？", "", "", 5),
                      Talk::createWithStamp(false),
                      Talk::createWithAd(),
                  });
    selected->selectTalk();
    harness_.stepFrames(3);
    EXPECT_TRUE(harness_.screenshot(shotPath("rows_chat.png")));

    scene_->removeAllChildren();
    auto* red = engine::Sprite::create("image/play/bg_red.png");
    red->setPosition(320, 568);
    scene_->addChild(red);
    stack(scene_, {
                      Talk::createWithTutorial("ようこそ！ここは仲間たちのグループトーク。\n画面をタップすると、会話がひとつずつ進みます。"),
                      Talk::createWithQuestion("翔太が札幌にいないとわかる発言はどれ？"),
                      Talk::create(2, "", "ill_007.png", "", 6),
                      Talk::createWithButton([] {}),
                      Talk::createWithStamp(true),
                  });
    harness_.stepFrames(3);
    EXPECT_TRUE(harness_.screenshot(shotPath("rows_other.png")));

    // The ad row three times as large, to see the mark over the icon.
    scene_->removeAllChildren();
    auto* blue = engine::Sprite::create("image/play/bg_blue.png");
    blue->setPosition(320, 568);
    scene_->addChild(blue);
    Talk* ad = Talk::createWithAd();
    ad->setScale(3.0f);
    ad->setPosition(960, 568); // the icon and the start of the bubble in view
    scene_->addChild(ad);
    harness_.stepFrames(3);
    EXPECT_TRUE(harness_.screenshot(shotPath("rows_ad.png")));
}

} // namespace
