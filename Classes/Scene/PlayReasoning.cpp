/*
 * Takes a stage from the pick to its end: the reasoning part, in which one message is chosen and
 * confirmed, then the answer part and the footer that leads on. The answer button goes through
 * openPreResult to the verdict; a right answer or giving up then calls changeAnswerPart, and
 * showFooter closes the epilogue. The parts share the scroll view, talkLayer and contentHeight, so
 * here a change of content is followed by changeScrollHeight before anything is scrolled or placed
 * by the new height.
 */
#include "Scene/Play.h"

#include <algorithm>

#include "Layer/AnswerFooter.h"
#include "Layer/HeaderLayer.h"
#include "Layer/Talk.h"
#include "Manager/GameManager.h"
#include "Tools/SceneRouter.h"
#include "engine/Actions.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/TransitionFade.h"

namespace {

constexpr const char* kRedBackground = "image/play/bg_red.png";
// The footer's next button leaves this stage instead of going on.
constexpr int kLastStageOfList = 100;

} // namespace

void Play::changeReasoningPart()
{
    part = REASONING_PART;
    showBackground(kRedBackground);
    deleteLastTalk();

    removeBottomButton(startButton);
    answerButton = addBottomButton("answer_button", "image/play/btn_kaitou.png", "image/play/display_hukidashi.png",
                                   [this] { onAnswerButton(); });
    // Waits in its disabled look until a message is selected.
    answerButton->setEnabled(false);
    const float buttonHeight = answerButton->getContentSize().height;

    // Comes after the row and the buttons have changed and before the jump, and before the
    // tutorial below measures talkLayer.
    changeScrollHeight();
    scrollView->jumpToTop();

    headerLayer->setSkipButton(false);
    if (stageInfo.id != kTutorialStage) {
        headerLayer->setButton(false, true);
    }

    if (stageInfo.id != kTutorialStage) {
        return;
    }
    // The tutorial points at its answer: the script is laid out so that this jump shows it.
    const float height = talkLayer->getContentSize().height;
    if (talks.size() > 13 && height > 0) {
        // The distance from the top of the content down to row 13, less the strip the answer
        // button takes, as a share of the content. With height 2000, the row at 1200 and a strip
        // of 150 this is 100 * 650 / 2000 = 32.5.
        const float y13 = talks[13]->getPositionY();
        scrollView->jumpToPercentVertical(100 * (height - y13 - (buttonHeight + kGap)) / height);
    }
    for (Talk* row : talks) {
        if (row->talkId != stageInfo.answer) {
            continue;
        }
        // Above the rows below it, so that the finger and the balloon hanging from it show.
        row->setLocalZOrder(30);
        const engine::Size rowSize = row->getContentSize();
        // Rows taller than the script was laid out for can leave the answer behind the answer
        // button; then it is brought up to stand 20 above the button.
        const float viewHeight = scrollView->getContentSize().height;
        const float reserve = buttonHeight + kGap;
        const float rowBottom = row->getPositionY() - rowSize.height / 2;
        const float shownBottom = scrollView->getInnerContainerPosition().y + rowBottom;
        // True when the row's bottom is hidden by the button strip or its top is above the view.
        // Both are measured from the bottom of the view, after the jump above.
        if (shownBottom < reserve || shownBottom + rowSize.height > viewHeight) {
            const float lowest = viewHeight - height;
            // The container's y runs from viewHeight - height (top of the chat shown) to 0 (bottom
            // shown). With a view of 800, content of 2000, rowBottom 900 and reserve + kGap 170 it
            // becomes -730, inside -1200 to 0, and the row's bottom shows at 170.
            scrollView->setInnerContainerPosition(
                engine::Vec2{0, std::clamp(reserve + kGap - rowBottom, lowest, 0.0f)});
        }
        // The finger starts 100 right of and 100 below the row's centre, glides to the centre,
        // rests half a second and jumps back. Its anchor is the picture's top left corner, so that
        // corner is what touches the centre.
        const engine::Vec2 from{rowSize.width / 2 + 100, rowSize.height / 2 - 100};
        tutorialFinger = engine::Sprite::create("image/play/tutorial_finger.png");
        if (tutorialFinger) {
            tutorialFinger->setScale(0.3f);
            tutorialFinger->setAnchorPoint(engine::Vec2{0, 1});
            tutorialFinger->setPosition(from);
            tutorialFinger->setName("tutorial_finger");
            row->addChild(tutorialFinger);
            tutorialFinger->runAction(engine::RepeatForever::create(engine::Sequence::create(
                {engine::MoveTo::create(0.5f, engine::Vec2{rowSize.width / 2, rowSize.height / 2}),
                 engine::DelayTime::create(0.5f), engine::Place::create(from)})));
        }
        tutorialBalloon = engine::Sprite::create("image/play/tutorial_fukidashi.png");
        if (tutorialBalloon) {
            // Half a row height above the row's top edge: for a row 120 high, y is 180.
            tutorialBalloon->setPosition(rowSize.width / 2, rowSize.height * 1.5f);
            tutorialBalloon->setName("tutorial_balloon");
            row->addChild(tutorialBalloon);
        }
        break;
    }
}

// The button outlives a wrong answer, so this can run again after a retry. Clearing both pointers
// keeps the second press from touching nodes already removed.
void Play::onAnswerButton()
{
    if (stageInfo.id == kTutorialStage) {
        if (tutorialFinger) {
            tutorialFinger->removeFromParent();
            tutorialFinger = nullptr;
        }
        if (tutorialBalloon) {
            tutorialBalloon->removeFromParent();
            tutorialBalloon = nullptr;
        }
    }
    openPreResult();
}

// Runs on giving up as well as on a right answer, so either one marks the stage cleared and opens
// the next: stage 7 saves 7 as CLEAR and 8 as OPEN. The verdict has been drawn from the selection
// before resetSelect is reached.
void Play::changeAnswerPart()
{
    part = ANSWER_PART;
    showBackground(kBlueBackground);
    removeBottomButton(answerButton);
    changeScrollHeight();
    scrollView->jumpToTop();
    resetSelect();
    if (stageInfo.id != kTutorialStage) {
        headerLayer->setButton(true, false);
    }
    GameManager* game = GameManager::getInstance();
    game->saveStageState(stageInfo.id, GameManager::CLEAR);
    game->saveStageState(stageInfo.id + 1, GameManager::OPEN);
}

// Adds the footer once; a further call does nothing while answerFooter is set. The content grows
// by the footer's height first, and the footer then takes the lowest strip of talkLayer, centred
// at half its own height.
void Play::showFooter()
{
    if (answerFooter) {
        return;
    }
    answerFooter = AnswerFooter::create(stageInfo.title, [this] { onNext(); }, [this] { popScene(); });
    const float height = answerFooter->getContentSize().height;
    contentHeight += height;
    changeScrollHeight();
    answerFooter->setPosition(talkLayer->getContentSize().width / 2, height / 2);
    answerFooter->setName("answer_footer");
    talkLayer->addChild(answerFooter);
}

// The next stage starts in this same scene, through openPreNext and initStage; stage 12 announces
// 13. The tutorial goes to the prologue instead, and the last stage leaves the scene.
void Play::onNext()
{
    if (stageInfo.id == kTutorialStage) {
        openPrologue();
        return;
    }
    if (stageInfo.id == kLastStageOfList) {
        popScene();
        return;
    }
    openPreNext(stageInfo.id + 1);
}
