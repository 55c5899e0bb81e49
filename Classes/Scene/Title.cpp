/*
 * Builds the title screen as a white layer inside its own scene and wires its buttons to the game.
 * init() stacks the artwork, start and sound from the top down, each position derived from the one
 * above, then sets two more buttons beside sound. Releases go through ButtonActions; start asks
 * SceneRouter for the next scene and pushes it over this one. Enter reaches the same start button
 * through advance(), which finds it by name.
 */
#include "Scene/Title.h"

#include "App/Settings.h"
#include "Manager/GameManager.h"
#include "Manager/NativeManager.h"
#include "Tools/ButtonActions.h"
#include "Tools/SceneRouter.h"
#include "engine/Button.h"
#include "engine/Create.h"
#include "engine/Director.h"
#include "engine/KeyValueStore.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/TransitionFade.h"

namespace {

constexpr float kGap = 16.0f;
constexpr const char* kSoundOn = "image/top/btn_music_on.png";
constexpr const char* kSoundOff = "image/top/btn_music_off.png";

// Takes the null that SceneRouter returns when no factory is registered: the title then simply
// stays. The push keeps the title on the stack beneath the new scene.
void pushWithFade(engine::Scene* scene)
{
    if (!scene) {
        return;
    }
    engine::Director::getInstance()->pushScene(engine::TransitionFade::create(0.5f, scene));
}

} // namespace

engine::Scene* Title::createScene()
{
    engine::Scene* scene = engine::Scene::create();
    if (Title* layer = Title::create()) {
        // DesktopControls looks up the running scene's screen by this name; under another one the
        // keys would not reach the title.
        layer->setName("main_layer");
        scene->addChild(layer);
    }
    return scene;
}

Title* Title::create()
{
    return engine::createWith(new Title(), [&](Title& layer) { return layer.init(); });
}

bool Title::init()
{
    if (!LayerColor::initWithColor(engine::Color4B{255, 255, 255, 255})) {
        return false;
    }
    const engine::Size size = getContentSize();
    const float centreX = size.width / 2;

    // Pictures that are missing leave their place empty; the layout below them still holds.
    auto heightOf = [](engine::Node* node) { return node ? node->getContentSize().height : 0.0f; };
    auto widthOf = [](engine::Node* node) { return node ? node->getContentSize().width : 0.0f; };

    engine::Sprite* title = engine::Sprite::create("image/top/title.png");
    // Positions here are centres, hence the half heights. In a layer 1000 high, a title 200 high
    // sits at 1000 - 100 - 16 = 884.
    const float titleY = size.height - heightOf(title) / 2 - kGap;
    if (title) {
        title->setPosition(centreX, titleY);
        addChild(title);
    }

    engine::Button* start = engine::Button::create("image/top/btn_start.png");
    // Steps down from the title's centre to its bottom edge, then by half the button and a gap:
    // 884 - 100 - 50 - 16 = 718 for a button 100 high.
    const float startY = titleY - heightOf(title) / 2 - heightOf(start) / 2 - kGap;
    if (start) {
        start->setPosition(engine::Vec2{centreX, startY});
        start->setName("start_button");
        ButtonActions::onRelease(start, [] {
            // The tutorial state is read at each release, so the choice follows the game's state
            // then, not the state when the title was built.
            pushWithFade(GameManager::getInstance()->isTutorial() ? SceneRouter::createPlayScene(0)
                                                                  : SceneRouter::createStageSelectScene());
        });
        addChild(start);
    }

    engine::Button* sound = engine::Button::create(GameManager::getInstance()->isSoundEnable() ? kSoundOn : kSoundOff);
    const float soundY = startY - heightOf(start) / 2 - heightOf(sound) / 2 - kGap;
    if (sound) {
        sound->setPosition(engine::Vec2{centreX, soundY});
        sound->setName("sound_button");
        // The button is a child of this layer and dies with it, so the pointer holds while its
        // own listener runs. The one title button without an effect sound.
        ButtonActions::onRelease(
            sound,
            [sound] {
                GameManager* game = GameManager::getInstance();
                game->changeSoundEnable();
                // Reads the state back after the change, so the picture shows what the manager now
                // holds.
                sound->loadTextureNormal(game->isSoundEnable() ? kSoundOn : kSoundOff);
            },
            ButtonActions::Sound::Silent);
        addChild(sound);
    }

    engine::Button* review = engine::Button::create("image/top/btn_review.png");
    if (review) {
        // Shares the sound button's row, edge to edge with a gap: widths of 100 and 80 put this
        // centre 50 + 40 + 16 = 106 left of the middle.
        review->setPosition(engine::Vec2{centreX - widthOf(sound) / 2 - widthOf(review) / 2 - kGap, soundY});
        review->setName("review_button");
        ButtonActions::onRelease(review, [] {
            NativeManager::openURL(Settings::getInstance()->getTitleReviewUrl());
        });
        addChild(review);
    }

    engine::Button* recommended = engine::Button::create("image/top/btn_osusume.png");
    if (recommended) {
        recommended->setPosition(
            engine::Vec2{centreX + widthOf(sound) / 2 + widthOf(recommended) / 2 + kGap, soundY});
        recommended->setName("osusume_button");
        ButtonActions::onRelease(recommended, [] { NativeManager::showIntestitial(); });
        addChild(recommended);
    }

    // Said once per run, on the first title, when the save file takes no writes.
    static bool toldUnsaved = false;
    if (!toldUnsaved && !engine::KeyValueStore::shared().savesToDisk()) {
        // Set before the label is made, so a label that fails is not tried again.
        toldUnsaved = true;
        if (engine::Label* notice = engine::Label::createWithSystemFont("進行状況を保存できません", "", 22)) {
            notice->setName("unsaved_notice");
            notice->setTextColor(engine::Color4B{200, 0, 0, 255});
            notice->setPosition(centreX, kGap + notice->getContentSize().height / 2);
            addChild(notice);
        }
    }
    return true;
}

void Title::onEnter()
{
    LayerColor::onEnter();
    NativeManager::sendScreen("top");
}

bool Title::advance()
{
    // Goes through the real button, so the click checks and the release listener apply as for a
    // touch. Without a start button, click() gets null and returns false.
    return DesktopActions::click(dynamic_cast<engine::Button*>(getChildByName("start_button")));
}
