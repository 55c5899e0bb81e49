#include "Scene/Play.h"

#include <climits>

#include "Ad/TrapAd.h"
#include "Layer/IncorrectLayer.h"
#include "Layer/PreResultLayer.h"
#include "Layer/ResultLayer.h"
#include "Layer/Talk.h"
#include "Manager/GameManager.h"
#include "engine/Actions.h"
#include "engine/RefPtr.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"

// What follows a confirmed pick, in the order the player meets it: the tap-to-continue screen
// and the verdict, then the cut-in and epilogue of a right answer or the wrong-answer dialog
// with its retry and give-up.

namespace {

// Rows the epilogue adds are no script line, so none of them can ever be judged the answer.
constexpr int kNoLine = INT_MAX;
// The player, the partner of the prompts, the commentator.
constexpr int kPlayer = 0;
constexpr int kPartner = 1;
constexpr int kCommentator = 99;
// Every third confirmation brings the ad trap, this long after the tap-to-continue screen.
constexpr int kTrapEvery = 3;
constexpr float kTrapDelay = 0.3f;
// The epilogue writes one row a second.
constexpr float kEpilogueStep = 1.0f;

} // namespace

void Play::openPreResult()
{
    engine::RefPtr<PreResultLayer> screen(PreResultLayer::create([this] { openResult(); }));
    screen->setName("pre_result");
    present(screen.get());

    if (++preResultCount < kTrapEvery) {
        return;
    }
    // A screen tapped away within the delay gets no trap; the next confirmation brings it.
    runAction(engine::Sequence::create(
        engine::DelayTime::create(kTrapDelay), engine::CallFunc::create([this, screen] {
            if (!screen->getParent()) {
                return;
            }
            TrapAd* trap = TrapAd::create();
            trap->setPosition(screen->getContentSize().width / 2, screen->getContentSize().height / 2);
            trap->setName("trap_ad");
            screen->addChild(trap);
            preResultCount = 0;
        })));
}

void Play::openResult()
{
    const bool isCorrect = selectedTalk && selectedTalk->talkId == stageInfo.answer;
    ResultLayer* verdict = ResultLayer::create(isCorrect, [this, isCorrect] {
        if (isCorrect) {
            startCutin();
        } else {
            openIncorrect();
        }
    });
    verdict->setName("result");
    present(verdict);
}

void Play::startCutin()
{
    changeAnswerPart();
    const engine::Size size = getContentSize();

    engine::Sprite* banner = engine::Sprite::create("image/cutin/base.png");
    if (!banner) {
        banner = engine::Sprite::create();
    }
    banner->setCascadeOpacityEnabled(true);
    banner->setPosition(size.width * 1.5f, size.height / 2);
    banner->setName("cutin_banner");
    addChild(banner);

    engine::Sprite* word = engine::Sprite::create("image/cutin/word.png");
    if (!word) {
        word = engine::Sprite::create();
    }
    const engine::Size wordSize = word->getContentSize();
    // Its left edge 20 in from the banner's, its top edge 55 above the banner's top.
    word->setPosition(wordSize.width / 2 + 20, banner->getContentSize().height - wordSize.height / 2 + 55);
    word->setScale(3.0f);
    word->setOpacity(0);
    word->setName("cutin_word");
    banner->addChild(word);

    GameManager::getInstance()->playSe(GameManager::CUTIN1);
    // 0.4 s: the word slams in; 1.4 s: the banner is gone and the epilogue begins. Each step
    // makes the next when it runs, so nothing waits unowned in between.
    auto fadeAway = [this, banner] {
        banner->runAction(engine::Sequence::create(engine::FadeOut::create(0.2f), engine::CallFunc::create([this, banner] {
            banner->removeFromParent();
            correct();
        })));
    };
    auto slamIn = [word, fadeAway] {
        GameManager::getInstance()->playSe(GameManager::CUTIN2);
        word->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::EaseBounceOut::create(engine::ScaleTo::create(0.3f, 1.0f)),
                                  engine::FadeTo::create(0.3f, 255)),
            engine::DelayTime::create(0.5f), engine::CallFunc::create(fadeAway)));
    };
    banner->runAction(engine::Sequence::create(engine::MoveTo::create(0.2f, engine::Vec2{size.width / 2, size.height / 2}),
                                               engine::DelayTime::create(0.2f), engine::CallFunc::create(slamIn)));
}

void Play::correct()
{
    addStamp(true);
    GameManager::getInstance()->playSe(GameManager::CORRECT);
    const bool tutorial = stageInfo.id == kTutorialStage;
    runAction(engine::Sequence::create(
        engine::DelayTime::create(kEpilogueStep),
        engine::CallFunc::create([this] { addTalk(Talk::create(kPlayer, "お見事、これが正解！", "", "", kNoLine)); }),
        engine::DelayTime::create(kEpilogueStep), engine::CallFunc::create([this] { addAnswerCopy(); }),
        engine::DelayTime::create(kEpilogueStep),
        engine::CallFunc::create([this] { addTalk(Talk::create(kCommentator, stageInfo.comment, "", "", kNoLine)); }),
        engine::DelayTime::create(kEpilogueStep), engine::CallFunc::create([this, tutorial] {
            if (tutorial) {
                addTalk(Talk::create(kPartner, "できるじゃない\n次もこの調子でいけるな", "", "", kNoLine));
            } else {
                addTalk(Talk::createWithAd());
            }
            showFooter();
        })));
}

void Play::openIncorrect()
{
    IncorrectLayer* dialog = IncorrectLayer::create([this] { retry(); }, [this] { giveup(); }, [this] { popScene(); },
                                                    [this] { openHint(false); }, stageInfo.title);
    dialog->setName("incorrect");
    present(dialog);

    // The refusing stamp waits at the bottom while the chat stays where the player left it.
    const engine::Size sizeBefore = scrollView->getInnerContainerSize();
    const engine::Vec2 positionBefore = scrollView->getInnerContainerPosition();
    addStamp(false);
    const float grown = scrollView->getInnerContainerSize().height - sizeBefore.height;
    scrollView->setInnerContainerPosition(engine::Vec2{positionBefore.x, positionBefore.y - grown});
}

void Play::retry()
{
    // The dialog closes itself; the selection and the answer button stay as they were.
}

void Play::giveup()
{
    changeAnswerPart();
    addTalk(Talk::create(kPlayer, "残念、これが正解！", "", "", kNoLine));
    runAction(engine::Sequence::create(
        engine::DelayTime::create(kEpilogueStep), engine::CallFunc::create([this] { addAnswerCopy(); }),
        engine::DelayTime::create(kEpilogueStep), engine::CallFunc::create([this] {
            // The commentary as the player's own words on this path.
            addTalk(Talk::create(kPlayer, stageInfo.comment, "", "", kNoLine));
            showFooter();
        })));
}

void Play::addAnswerCopy()
{
    const auto& lines = stageInfo.talkList;
    if (stageInfo.answer < 1 || stageInfo.answer > static_cast<int>(lines.size())) {
        return;
    }
    const StageManager::TalkData& line = lines[static_cast<std::size_t>(stageInfo.answer - 1)];
    Talk* copy = Talk::create(line.charaId, line.talk, line.image, line.charaName, kNoLine);
    copy->selectTalk();
    addTalk(copy);
}
