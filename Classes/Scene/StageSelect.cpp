/*
 * Runs the file and stage lists as two neighbouring panels that slide together, with the mode
 * derived from where they stand. A tap on a file fills the stage list and starts the slide; update
 * then notices each frame which list is centred and changeDispType sets the header to match. A tap
 * on a stage pushes the gameplay scene over this one, so the screen is still there on return and
 * onEnter refreshes it. The ads come from a shared cache and are only borrowed.
 */
#include "Scene/StageSelect.h"

#include "Ad/NendAd.h"
#include "Tools/SceneRouter.h"
#include "App/Settings.h"
#include "Layer/FileSelectLayer.h"
#include "Layer/HeaderLayer.h"
#include "Layer/StageSelectLayer.h"
#include "Manager/GameManager.h"
#include "Manager/NativeManager.h"
#include "Tools/CustomDirector.h"
#include "engine/Actions.h"
#include "engine/Create.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/StringUtils.h"
#include "engine/TransitionFade.h"

namespace {

constexpr float kFadeSeconds = 0.5f;
// Both lists are 800 high and start 100 above the bottom edge.
constexpr float kListY = 100.0f + 800.0f / 2;
// The ad row hangs below a fixed band at the top, not below the header's measured height.
constexpr float kTopBand = 100.0f;
constexpr float kAdTopGap = 10.0f;
constexpr float kAdSideGap = 15.0f;

constexpr const char* kFileScreen = "ファイルセレクト";
// Also the header's title, set once in init and kept while the file list shows.
constexpr const char* kStageScreen = "ステージセレクト";

} // namespace

// If the layer cannot be created the caller still gets a scene, only an empty one.
engine::Scene* StageSelect::createScene()
{
    engine::Scene* scene = engine::Scene::create();
    if (StageSelect* layer = StageSelect::create()) {
        layer->setName("main_layer");
        scene->addChild(layer);
    }
    return scene;
}

StageSelect* StageSelect::create()
{
    return engine::createWith(new StageSelect(), [](StageSelect& layer) { return layer.init(); });
}

bool StageSelect::init()
{
    if (!LayerColor::initWithColor(engine::Color4B{255, 255, 255, 255})) {
        return false;
    }
    const float w = getContentSize().width;
    const float h = getContentSize().height;

    // Defaults for both hooks, set during creation so that an opener can replace them afterwards.
    // The default alert drops the title.
    createPlayScene = [](int stage) { return SceneRouter::createPlayScene(stage); };
    showAlert = [](const std::string& message, const std::string&) { engine::log("%s", message.c_str()); };

    if (engine::Sprite* background = engine::Sprite::create("image/stage/stage_back.png")) {
        background->setPosition(w / 2, h / 2);
        background->setName("background");
        addChild(background);
    }

    headerLayer = HeaderLayer::create();
    headerLayer->setPosition(w / 2, h - headerLayer->getContentSize().height / 2);
    headerLayer->setTitle(kStageScreen);
    headerLayer->setButton(true, false);
    headerLayer->setName("header");
    addChild(headerLayer);

    NativeManager::sendScreen(kFileScreen);

    fileSelectLayer = FileSelectLayer::create();
    fileSelectLayer->setPosition(w / 2, kListY);
    fileSelectLayer->setName("file_select");
    fileSelectLayer->onSelect = [this](int file) { onFileSelected(file); };
    addChild(fileSelectLayer);

    stageSelectLayer = StageSelectLayer::create();
    // One full width right of the file list, so that a slide by -w lands it on the w / 2 that
    // update looks for. With w = 640 it goes from 960 to 320 while the file list goes from 320 to
    // -320.
    stageSelectLayer->setPosition(1.5f * w, kListY);
    stageSelectLayer->setName("stage_select");
    stageSelectLayer->onSelect = [this](int stage) { onStageSelected(stage); };
    addChild(stageSelectLayer);

    // The header's back and buttons are set by the mode; the mode starts as the file list.
    dispType = MOVING;
    // dispType already starts as FILE_SELECT, and changeDispType returns early on an unchanged
    // mode. Setting MOVING first makes this call install the header's back action; without it the
    // header would have none. The header must exist by now.
    changeDispType(FILE_SELECT);
    scheduleUpdate();

    addAdBox(0);
    // Starts when the screen first runs: the middle and left ads follow 0.2 s and 0.4 s later.
    runAction(engine::Sequence::create(engine::DelayTime::create(kAdDelaySeconds),
                                       engine::CallFunc::create([this] { addAdBox(1); }),
                                       engine::DelayTime::create(kAdDelaySeconds),
                                       engine::CallFunc::create([this] { addAdBox(2); })));
    return true;
}

// Asks the ad cache for the node of this position and adds nothing if there is none. Callers pass
// 0, 1 or 2, which also index nendAds.
void StageSelect::addAdBox(int position)
{
    const Settings::Placement& placement = Settings::getInstance()->getStageSelectPlacement();
    NendAd* ad = GameManager::getInstance()->getNendAd(placement.apiKey, placement.spotId, position);
    if (!ad) {
        return;
    }
    // One node can hang in one place only; a screen that still holds it gives it up.
    if (ad->getParent()) {
        // Detached without cleanup, since the same node is put to use again just below.
        ad->removeFromParentAndCleanup(false);
    }
    ad->setScale(kAdScale);
    // The content size does not include the scale, so the box is sized by multiplying it in.
    const float boxWidth = ad->getContentSize().width * kAdScale;
    const float boxHeight = ad->getContentSize().height * kAdScale;
    const float w = getContentSize().width;
    const float y = getContentSize().height - kTopBand - boxHeight / 2 - kAdTopGap;
    // Centres of the boxes, counted from the right edge. With w = 640 and a box 96 wide, the right
    // one is at 640 - 48 - 15 = 577, the middle one at 577 - 96 - 15 = 466 and the left one at 48
    // + 15 = 63.
    const float rightX = w - boxWidth / 2 - kAdSideGap;
    float x = rightX;
    if (position == 1) {
        x = rightX - boxWidth - kAdSideGap;
    } else if (position == 2) {
        x = boxWidth / 2 + kAdSideGap;
    }

    engine::LayerColor* box = engine::LayerColor::create(engine::Color4B{255, 255, 255, 255}, boxWidth, boxHeight);
    // A colour layer otherwise ignores its anchor, and x and y would place its lower left corner
    // instead of its centre.
    box->setIgnoreAnchorPointForPosition(false);
    box->setPosition(x, y);
    box->setName(engine::format("ad_box_%d", position));
    ad->setPosition(boxWidth / 2, boxHeight / 2);
    box->addChild(ad);
    addChild(box);
    // The reference keeps the node alive for this screen even if another screen takes it out of
    // the box.
    nendAds[static_cast<std::size_t>(position)] = ad;
}

NendAd* StageSelect::getNendAd(int position) const
{
    if (position < 0 || position >= static_cast<int>(nendAds.size())) {
        return nullptr;
    }
    return nendAds[static_cast<std::size_t>(position)].get();
}

void StageSelect::onEnter()
{
    engine::log("onEnter");
    GameManager* game = GameManager::getInstance();
    game->checkStageSelectInterstitial();
    game->startBgm(GameManager::MAIN);
    // The stage list needs this only while it is the one in use; otherwise onFileSelected gives it
    // a file before it slides in.
    if (dispType == STAGE_SELECT && stageSelectLayer) {
        stageSelectLayer->refresh();
    }
    if (fileSelectLayer) {
        fileSelectLayer->refresh();
    }
    LayerColor::onEnter();
}

// Polls the positions, because the slides report no end of their own. While neither list is
// centred the mode is MOVING, which keeps the header's buttons off.
void StageSelect::update(float /*dt*/)
{
    const float centre = getContentSize().width / 2;
    // Exact comparisons: a finished slide leaves a list exactly on the centre.
    if (fileSelectLayer->getPositionX() == centre) {
        changeDispType(FILE_SELECT);
    } else if (stageSelectLayer->getPositionX() == centre) {
        changeDispType(STAGE_SELECT);
    } else {
        changeDispType(MOVING);
    }
}

// Called every frame by update, so an unchanged mode returns at once. The back action is never
// replaced while it is running: layerMove only starts the slide, and the mode changes in a later
// update.
void StageSelect::changeDispType(DispType type)
{
    if (type == dispType) {
        return;
    }
    dispType = type;
    switch (type) {
    case FILE_SELECT:
        headerLayer->buttonsEnabled = true;
        headerLayer->onBack = [this] {
            if (isTopScene()) {
                // Back to the root and not just one scene down: after the tutorial this screen
                // lies above the gameplay scene, which a single pop would uncover.
                CustomDirector::popToRootSceneWithTransition<engine::TransitionFade>(kFadeSeconds);
            }
        };
        break;
    case STAGE_SELECT:
        headerLayer->buttonsEnabled = true;
        headerLayer->onBack = [this] { layerMove(true); };
        break;
    case MOVING:
        // The old back action stays in place; only the buttons are switched off until a list is
        // centred again.
        headerLayer->buttonsEnabled = false;
        break;
    }
}

// The mode turns to MOVING only at the next update, so a second request can still arrive in
// between; the check on running actions already catches it. Both lists get the same vector and
// time, which keeps them one width apart.
void StageSelect::layerMove(bool toFiles)
{
    // A second slide over a running one would leave both lists off centre for good.
    if (isSliding()) {
        return;
    }
    NativeManager::sendScreen(toFiles ? kFileScreen : kStageScreen);
    const engine::Vec2 by{toFiles ? getContentSize().width : -getContentSize().width, 0};
    fileSelectLayer->runAction(engine::MoveBy::create(kSlideSeconds, by));
    stageSelectLayer->runAction(engine::MoveBy::create(kSlideSeconds, by));
}

// Presses the header's own back button, so the key follows whatever the current mode put behind
// it.
bool StageSelect::goBack()
{
    return DesktopActions::click(headerLayer->getBackButton());
}

// Counts every action on either list, so any other animation run on these two nodes would also
// hold up the slides.
bool StageSelect::isSliding() const
{
    return fileSelectLayer->getNumberOfRunningActions() > 0 || stageSelectLayer->getNumberOfRunningActions() > 0;
}

// An empty stack counts as not being on top.
bool StageSelect::isTopScene() const
{
    const auto& stack = engine::Director::getInstance()->getSceneStack();
    return !stack.empty() && stack.back().get() == getScene();
}

// A locked file only brings the alert, which names the file to clear first: for file 3 it names
// File2. For an open file the list is filled before the slide, so it comes in with its stages.
void StageSelect::onFileSelected(int file)
{
    if (FileSelectLayer::isLocked(file)) {
        if (showAlert) {
            showAlert(engine::format("File%dをプレイするためにはFile%dをクリアしてください。", file, file - 1), "");
        }
        return;
    }
    stageSelectLayer->setCell(file);
    layerMove(false);
}

// The stack is checked before the scene is built, so a second tap during the fade builds nothing.
// A builder that returns null leaves the player on this screen.
void StageSelect::onStageSelected(int stage)
{
    if (!isTopScene() || !createPlayScene) {
        return;
    }
    engine::log("select %d", stage);
    if (engine::Scene* play = createPlayScene(stage)) {
        engine::Director::getInstance()->pushScene(engine::TransitionFade::create(kFadeSeconds, play));
    }
}
