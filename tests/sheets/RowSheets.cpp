// rows_chat.png, rows_other.png and rows_ad.png: every kind of chat row on the chat's
// backgrounds, as the chat stacks them, and the ad row three times as large to see the mark over
// its icon.
#include <memory>
#include <string>
#include <vector>

#include "App/Settings.h"
#include "Layer/Talk.h"
#include "Manager/GameManager.h"
#include "RecordingHost.h"
#include "Sheets.h"
#include "engine/HostBridge.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/testing/Harness.h"
#include "nend_module/NendNativeAdClient.h"
#include "nend_module/NendNativeAdLog.h"

namespace {

void addBackground(engine::Node* scene, const char* picture)
{
    if (engine::Sprite* background = engine::Sprite::create(picture)) {
        background->setPosition(320, 568);
        scene->addChild(background);
    }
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

} // namespace

bool sheets::writeRowSheets(const std::string& dir)
{
    engine::testing::Harness harness;
    // What the rows need around them: the game's managers, a host that only records, the ad kit
    // on the packaged house ads, and the same stamps every run.
    GameManager::getInstance()->resetForTests();
    Settings::getInstance()->reload();
    nend_module::NendNativeAdClient::setAdSource("data/house_ads.json");
    nend_module::NendNativeAdLog::setNativeLogLevel(nend_module::NendNativeAdLog::kError);
    engine::seedRandom(7);
    engine::HostBridge::setCurrent(std::make_unique<RecordingHost>());
    engine::Scene* scene = engine::Scene::create();
    harness.runScene(scene);

    addBackground(scene, "image/play/bg_blue.png");
    Talk* selected = Talk::create(3, "昨日は二十二時まで会社にいたよ。帰りにコンビニで肉まん買った", "", "", 4);
    stack(scene, {
                     Talk::create(16, "――金曜日の夜", "", "", 1),
                     Talk::create(2, "ねえ、昨日どこにいたの？", "", "", 2),
                     Talk::create(0, "うん", "", "", 3),
                     selected,
                     Talk::create(0, "そうなんだ。駅前のお店、まだ開いてた？", "", "", 5),
                     Talk::createWithStamp(false),
                     Talk::createWithAd(),
                 });
    selected->selectTalk();
    harness.stepFrames(3);
    bool ok = save(harness, dir + "rows_chat.png");

    scene->removeAllChildren();
    addBackground(scene, "image/play/bg_red.png");
    stack(scene, {
                     Talk::createWithTutorial("ようこそ！ここは仲間たちのグループトーク。\n画面をタップすると、会話がひとつずつ進みます。"),
                     Talk::createWithQuestion("翔太が札幌にいないとわかる発言はどれ？"),
                     Talk::create(2, "", "ill_007.png", "", 6),
                     Talk::createWithButton([] {}),
                     Talk::createWithStamp(true),
                 });
    harness.stepFrames(3);
    ok = save(harness, dir + "rows_other.png") && ok;

    scene->removeAllChildren();
    addBackground(scene, "image/play/bg_blue.png");
    Talk* ad = Talk::createWithAd();
    ad->setScale(3.0f);
    ad->setPosition(960, 568); // the icon and the start of the bubble in view
    scene->addChild(ad);
    harness.stepFrames(3);
    ok = save(harness, dir + "rows_ad.png") && ok;

    scene->removeAllChildren();
    GameManager::getInstance()->resetForTests();
    nend_module::NendNativeAdClient::setAdSource("");
    engine::HostBridge::setCurrent(nullptr);
    return ok;
}
