#include "Scene/Play.h"

#include <utility>

#include "Layer/CutLayer.h"
#include "Layer/DescriptionDialogLayer.h"
#include "Layer/EndLayer.h"
#include "Layer/HeaderLayer.h"
#include "Layer/HelpLayer.h"
#include "Layer/HintLayer.h"
#include "Layer/ImageLayer.h"
#include "Layer/PreNextLayer.h"
#include "Layer/ProfileDetailLayer.h"
#include "Layer/PrologueLayer.h"
#include "Layer/StartReasoningLayer.h"
#include "Manager/GameManager.h"
#include "Manager/NativeManager.h"
#include "Manager/StageManager.h"
#include "Tools/SceneRouter.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/TransitionFade.h"

void Play::present(engine::Node* node, bool raiseHeader)
{
    if (!node) {
        engine::log("nothing to present");
        return;
    }
    node->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    addChild(node);
    if (raiseHeader) {
        headerLayer->setLocalZOrder(node->getLocalZOrder() + 1);
    }
}

void Play::openStartReasoning(std::function<void()> onStart)
{
    StartReasoningLayer* prompt = StartReasoningLayer::create(stageInfo.question, std::move(onStart), stageInfo.id);
    prompt->setName("start_reasoning");
    present(prompt);
}

void Play::openPreNext(int nextStage)
{
    const StageManager::StageInfo next = StageManager::getInstance()->getStageInfo(nextStage);
    PreNextLayer* prompt = PreNextLayer::create(next.title, [this, nextStage] { initStage(nextStage); });
    prompt->setName("pre_next");
    // The next question is announced over everything, the header included.
    present(prompt, false);
}

void Play::openHelp()
{
    if (helpLayer) {
        return;
    }
    // Confirming shows the question again, whose button then only closes it; returning leaves.
    helpLayer = HelpLayer::create(
        [this] {
            openStartReasoning([] {});
            closeHelp();
        },
        [this] { popScene(); });
    helpLayer->setName("help");
    present(helpLayer.get());
}

void Play::closeHelp()
{
    engine::RefPtr<engine::Node> help = std::move(helpLayer);
    if (auto* dialog = dynamic_cast<HelpLayer*>(help.get())) {
        // Often closing from its own button: it lives to the end of the frame.
        help->retain();
        help->autorelease();
        dialog->close();
    }
}

void Play::openDescription()
{
    DescriptionDialogLayer* description = DescriptionDialogLayer::create();
    description->setName("description");
    present(description, false);
}

void Play::openHint(bool fromHeader)
{
    if (hintLayer) {
        return;
    }
    GameManager::getInstance()->playSe(GameManager::SELECT);
    hintLayer = HintLayer::create(stageInfo.id, [this, fromHeader] {
        // Over the wrong-answer dialog its banner comes back; over the chat there is none.
        if (fromHeader) {
            NativeManager::hideRectangle();
        } else {
            NativeManager::showRectangle(NativeManager::bannerPosition(110), true);
        }
        closeOverlay(hintLayer);
    });
    hintLayer->setName("hint");
    present(hintLayer.get());
}

void Play::closeOverlay(engine::RefPtr<engine::Node>& overlay)
{
    if (!overlay) {
        return;
    }
    // The overlay is usually closing from its own button: it lives to the end of the frame.
    overlay->retain();
    overlay->autorelease();
    overlay->removeFromParent();
    overlay.reset();
    engine::Director::getInstance()->removeUnusedTexturesAtFrameEnd();
}

void Play::openProfile(int charaId, std::string charaName)
{
    ProfileDetailLayer* card = ProfileDetailLayer::create(charaId, std::move(charaName));
    card->setName("profile_detail");
    present(card, false);
    // The picture a share sends shows the card just opened.
    card->saveScreenShot();
}

void Play::openImage(std::string image)
{
    imageLayer = ImageLayer::create(std::move(image));
    imageLayer->setName("image_viewer");
    present(imageLayer.get());
}

void Play::openPrologue()
{
    headerLayer->setVisible(false);
    PrologueLayer* prologue = PrologueLayer::create();
    prologue->setName("prologue");
    // Once it has scrolled: the tutorial is done and the stage select opens above this scene.
    prologue->callback = [] {
        GameManager::getInstance()->endTutorial();
        if (engine::Scene* select = SceneRouter::createStageSelectScene()) {
            engine::Director::getInstance()->pushScene(engine::TransitionFade::create(0.5f, select));
        }
    };
    present(prologue, false);
}

void Play::openCut()
{
    headerLayer->setVisible(false);
    CutLayer* cut = CutLayer::create();
    cut->setName("cut");
    cut->callback = [this] { headerLayer->setVisible(true); };
    present(cut, false);
    cut->start();
}

void Play::openEnding()
{
    EndLayer* ending = EndLayer::create();
    ending->setName("ending");
    ending->callback = [this] { popScene(); };
    present(ending, false);
    ending->start();
}
