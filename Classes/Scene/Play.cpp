#include "Scene/Play.h"

#include <algorithm>
#include <cmath>

#include "App/SceneRouter.h"
#include "Layer/AnswerFooter.h"
#include "Layer/HeaderLayer.h"
#include "Layer/PreNextLayer.h"
#include "Layer/StartReasoningLayer.h"
#include "Layer/Talk.h"
#include "Manager/GameManager.h"
#include "Manager/NativeManager.h"
#include "Tools/CustomDirector.h"
#include "engine/Actions.h"
#include "engine/Button.h"
#include "engine/Create.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerCustom.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/KeyValueStore.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/StringUtils.h"
#include "engine/Touch.h"
#include "engine/TransitionFade.h"

namespace {

constexpr const char* kBlueBackground = "image/play/bg_blue.png";
constexpr const char* kRedBackground = "image/play/bg_red.png";
// The space between rows, above the first one and below the bottom button.
constexpr float kGap = 20.0f;
// The band below the chat that the scroll view leaves free.
constexpr float kBottomBand = 100.0f;
// A touch that travels this far in either direction is a scroll, not a pick.
constexpr float kSelectSlop = 50.0f;
// Stages with their own ending and music.
constexpr int kTutorialStage = 0;
constexpr int kCutStage = 58;
constexpr int kEndingStage = 60;
constexpr int kLastStageOfList = 100;

// Runs `action` when a touch that began on the button ends on it.
void onRelease(engine::Button* button, std::function<void()> action)
{
    button->addTouchEventListener([action = std::move(action)](engine::Ref*, engine::Button::TouchEventType type) {
        if (type == engine::Button::TouchEventType::ENDED) {
            action();
        }
    });
}

bool touchInside(engine::Node* row, const char* childName, engine::Vec2 world)
{
    engine::Node* child = row->getChildByName(childName);
    return child && child->getBoundingBox().containsPoint(row->convertToNodeSpace(world));
}

} // namespace

engine::Scene* Play::createScene(int stage)
{
    engine::Scene* scene = engine::Scene::create();
    if (Play* layer = Play::create(stage)) {
        layer->setName("main_layer");
        scene->addChild(layer);
    }
    return scene;
}

Play* Play::create(int stage)
{
    return engine::createWith(new Play(), [&](Play& play) { return play.init(stage); });
}

Play::~Play()
{
    removeConfirmListeners();
}

bool Play::init(int stage)
{
    if (!LayerColor::initWithColor(engine::Color4B{255, 255, 255, 255})) {
        return false;
    }
    NativeManager::sendScreen(engine::format("ステージ%d", stage));
    const engine::Size size = getContentSize();

    background = engine::Sprite::create(kBlueBackground);
    if (!background) {
        background = engine::Sprite::create();
    }
    background->setPosition(size.width / 2, size.height / 2);
    background->setName("background");
    addChild(background);

    headerLayer = HeaderLayer::create();
    const float headerHeight = headerLayer->getContentSize().height;
    headerLayer->setPosition(size.width / 2, size.height - headerHeight / 2);
    headerLayer->setName("header");
    headerLayer->onBack = [this] { onBack(); };
    headerLayer->onHelp = [this] { openHelp(); };
    headerLayer->onHint = [this] { openHint(true); };
    addChild(headerLayer);

    scrollView = engine::ScrollView::create();
    scrollView->setAnchorPoint(engine::Vec2{0.5f, 0.5f});
    scrollView->setDirection(engine::ScrollView::Direction::VERTICAL);
    const float viewHeight = size.height - headerHeight - kBottomBand;
    scrollView->setContentSize(engine::Size{640, viewHeight});
    scrollView->setPosition(size.width / 2, viewHeight / 2 + kBottomBand);
    scrollView->setName("scroll_view");
    addChild(scrollView);

    talkLayer = engine::Layer::create();
    talkLayer->setIgnoreAnchorPointForPosition(false);
    talkLayer->setAnchorPoint(engine::Vec2{0.5f, 0.5f});
    talkLayer->setName("talk_layer");

    initStage(stage);

    // The chat hears every touch, also those that end up scrolling; it never swallows them.
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) { return onTouchBegan(touch); };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event*) { onTouchEnded(touch); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, talkLayer);

    scrollView->setInnerContainerSize(talkLayer->getContentSize());
    scrollView->addChild(talkLayer);

    scheduleUpdate();
    return true;
}

void Play::onEnter()
{
    LayerColor::onEnter();
}

void Play::initStage(int stage)
{
    GameManager::getInstance()->startBgm(stage < kCutStage ? GameManager::MAIN : GameManager::LAST);

    contentHeight = 0;
    if (answerFooter) {
        answerFooter->removeFromParent();
        answerFooter = nullptr;
    }
    if (answerButton) {
        answerButton->removeFromParent();
        answerButton = nullptr;
    }
    // Only reachable when a stage is set up again before its reasoning began.
    if (startButton) {
        startButton->removeFromParent();
        startButton = nullptr;
    }
    showBackground(kBlueBackground);
    stageInfo = StageManager::getInstance()->getStageInfo(stage);

    headerLayer->setTitle(engine::format("%d.%s", stageInfo.id, stageInfo.title.c_str()));
    headerLayer->setButton(true, false);
    headerLayer->setSkipButton(stage != kEndingStage);
    headerLayer->onSkip = [this] { openAllTalk(); };
    if (stageInfo.id == kTutorialStage) {
        headerLayer->setBack(false);
        headerLayer->setButton(false, false);
        headerLayer->setHintButton(false);
        headerLayer->setSkipButton(false);
        headerLayer->setTitle(stageInfo.title);
    }

    const engine::Size size = getContentSize();
    const float viewHeight = size.height - headerLayer->getContentSize().height - kBottomBand;
    talks.clear();
    talkCount = 0;
    tutorialFinger = nullptr;
    tutorialBalloon = nullptr;
    talkLayer->removeAllChildren();
    talkLayer->setContentSize(engine::Size{640, viewHeight});
    talkLayer->setPosition(size.width / 2, viewHeight / 2);
    scrollView->setInnerContainerSize(talkLayer->getContentSize());

    touchedTalk.reset();
    selectedTalk.reset();
    touchStart = engine::Vec2{};

    if (stage != kEndingStage) {
        startButton = engine::Button::create("image/play/btn_suirikaishi.png");
        if (!startButton) {
            startButton = engine::Button::create();
        }
        const float buttonHeight = startButton->getContentSize().height;
        startButton->setPosition(engine::Vec2{size.width / 2, buttonHeight / 2 + kBottomBand + kGap});
        startButton->setName("start_button");
        onRelease(startButton, [this] { onStartButton(); });
        addChild(startButton);
        contentHeight += buttonHeight + kGap;
    }

    part = TALK_PART;
    if (stageInfo.id == kTutorialStage) {
        // The first line is the tutorial's note; the second is the next to come.
        const std::string first = stageInfo.talkList.empty() ? std::string() : stageInfo.talkList.front().talk;
        addTalk(Talk::createWithTutorial(first));
    } else {
        nextTalk();
    }
    NativeManager::hideRectangle();

    if (!engine::KeyValueStore::shared().getBool("hideTutorialDialog", false)) {
        // The how-to-play dialog opens here once it exists.
        engine::log("how-to-play dialog is not built yet");
    }
    if (stage == kCutStage) {
        // The cut interlude hides the header while it plays; until it exists the header stays.
        engine::log("cut interlude is not built yet");
    }
}

void Play::showBackground(const char* image)
{
    background->setTexture(std::string(image));
}

void Play::onStartButton()
{
    GameManager::getInstance()->playSe(GameManager::SELECT);
    openAllTalk();
    StartReasoningLayer* prompt =
        StartReasoningLayer::create(stageInfo.question, [this] { changeReasoningPart(); }, stageInfo.id);
    prompt->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    prompt->setName("start_reasoning");
    addChild(prompt);
    headerLayer->setLocalZOrder(prompt->getLocalZOrder() + 1);
}

void Play::nextTalk()
{
    if (part != TALK_PART) {
        return;
    }
    const int lines = static_cast<int>(stageInfo.talkList.size());
    if (talkCount < lines) {
        const StageManager::TalkData& line = stageInfo.talkList[talkCount];
        addTalk(Talk::create(line.charaId, line.talk, line.image, line.charaName, line.id));
    } else if (talkCount == lines) {
        if (stageInfo.id == kEndingStage) {
            engine::log("FIN");
            ++talkCount;
            // The ending interlude takes over here once it exists.
            engine::log("ending interlude is not built yet");
        } else if (stageInfo.id != kTutorialStage) {
            // The only ad of a stage's feed, after its last line.
            addTalk(Talk::createWithAd());
        }
    }
}

void Play::addTalk(Talk* talk)
{
    if (!talk) {
        return;
    }
    const float height = talk->getContentSize().height;
    contentHeight += height + kGap;
    const float y = changeScrollHeight();
    talk->setPosition(talkLayer->getContentSize().width / 2, y - height / 2);
    talkLayer->addChild(talk);
    talks.push_back(talk);
    ++talkCount;
}

void Play::addStamp(bool yes)
{
    addTalk(Talk::createWithStamp(yes));
}

void Play::deleteLastTalk()
{
    if (talks.empty()) {
        return;
    }
    Talk* last = talks.back();
    contentHeight -= last->getContentSize().height + kGap;
    talks.pop_back();
    if (touchedTalk == last) {
        touchedTalk.reset();
    }
    if (selectedTalk == last) {
        selectedTalk.reset();
    }
    last->removeFromParent();
    changeScrollHeight();
    --talkCount;
}

float Play::changeScrollHeight()
{
    const float viewHeight = scrollView->getContentSize().height;
    // A short feed fills the view and starts at its top.
    const float height = contentHeight + kGap >= viewHeight ? contentHeight + kGap : viewHeight;
    talkLayer->setContentSize(engine::Size{640, height});
    talkLayer->setPosition(getContentSize().width / 2, height / 2);

    float y = height - kGap;
    for (Talk* row : talks) {
        const float rowHeight = row->getContentSize().height;
        row->setPosition(talkLayer->getContentSize().width / 2, y - rowHeight / 2);
        y -= rowHeight + kGap;
    }
    scrollView->setInnerContainerSize(talkLayer->getContentSize());
    scrollView->jumpToBottom();
    return y;
}

void Play::openAllTalk()
{
    const engine::Size sizeBefore = scrollView->getInnerContainerSize();
    const engine::Vec2 positionBefore = scrollView->getInnerContainerPosition();
    // Every call that adds a row lengthens the list, so this runs until a call adds nothing.
    for (std::size_t i = 0; i < talks.size(); ++i) {
        nextTalk();
    }
    const float grown = scrollView->getInnerContainerSize().height - sizeBefore.height;
    scrollView->setInnerContainerPosition(engine::Vec2{positionBefore.x, positionBefore.y - grown});
}

void Play::resetSelect()
{
    for (Talk* row : talks) {
        if (row->kind == Talk::TEXT) {
            row->deselectTalk();
        }
    }
}

bool Play::onTouchBegan(engine::Touch* touch)
{
    touchStart = engine::Vec2{};
    const engine::Vec2 location = touch->getLocation();
    if (!scrollView->containsWorldPoint(location)) {
        return true;
    }
    if (part == TALK_PART) {
        nextTalk();
        return true;
    }
    // Openers may change the feed; walk a copy.
    const std::vector<engine::RefPtr<Talk>> rows(talks.begin(), talks.end());
    for (const engine::RefPtr<Talk>& row : rows) {
        if (row->kind == Talk::TEXT) {
            if (part == REASONING_PART && touchInside(row.get(), "talk_bg", location)) {
                if (stageInfo.id == kTutorialStage && row->talkId != stageInfo.answer) {
                    // Only the right message can be picked in the tutorial.
                    break;
                }
                touchStart = location;
                touchedTalk = row;
            }
            if (touchInside(row.get(), "talk_icon", location)) {
                openProfile(row->charaId, row->charaName);
            }
        } else if (row->kind == Talk::PICTURE) {
            if (touchInside(row.get(), "talk_bg", location)) {
                openImage(row->image);
            }
        }
    }
    return true;
}

void Play::onTouchEnded(engine::Touch* touch)
{
    const engine::Vec2 end = touch->getLocation();
    const bool qualifies = (touchStart.x != 0 || touchStart.y != 0) &&
                           std::fabs(end.x - touchStart.x) < kSelectSlop &&
                           std::fabs(end.y - touchStart.y) < kSelectSlop;
    if (!qualifies || !touchedTalk) {
        return;
    }
    resetSelect();
    GameManager::getInstance()->playSe(GameManager::SELECT_TALK);
    touchedTalk->selectTalk();
    selectedTalk = touchedTalk;
    if (answerButton) {
        answerButton->setEnabled(true);
    }
}

void Play::update(float /*dt*/)
{
    const bool hintOpened =
        part == REASONING_PART && stageInfo.id != kTutorialStage &&
        engine::KeyValueStore::shared().getBool(engine::format("OpenHint%d", stageInfo.id), false);
    headerLayer->setHintButton(hintOpened);
}

void Play::onBack()
{
    for (engine::Node* child : getChildren()) {
        if (helpLayer && child == helpLayer.get()) {
            // The help dialog closes itself through its own close once it exists.
            child->removeFromParent();
            helpLayer.reset();
            return;
        }
        if (imageLayer && child == imageLayer.get()) {
            child->removeFromParent();
            imageLayer.reset();
            return;
        }
    }

    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    auto answered = [dispatcher](bool leave, Play* play) {
        // Whichever answer comes first ends every pending question of both names.
        dispatcher->removeCustomEventListeners(NativeManager::kEventConfirmPositive);
        dispatcher->removeCustomEventListeners(NativeManager::kEventConfirmNegative);
        play->confirmListeners.clear();
        if (leave) {
            play->popScene();
        }
    };
    confirmListeners.emplace_back(dispatcher->addCustomEventListener(
        NativeManager::kEventConfirmPositive, [this, answered](engine::EventCustom*) { answered(true, this); }));
    confirmListeners.emplace_back(dispatcher->addCustomEventListener(
        NativeManager::kEventConfirmNegative, [this, answered](engine::EventCustom*) { answered(false, this); }));
    NativeManager::confirmMessage("ステージ選択に戻りますか？", "はい", "いいえ");
}

void Play::removeConfirmListeners()
{
    if (!engine::Director::isAlive()) {
        confirmListeners.clear();
        return;
    }
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    for (const auto& listener : confirmListeners) {
        dispatcher->removeEventListener(listener.get());
    }
    confirmListeners.clear();
}

void Play::popScene()
{
    NativeManager::hideRectangle();
    answerFooter = nullptr;
    // Leave once: a second request during the fade would take the scene below with it.
    const auto& stack = engine::Director::getInstance()->getSceneStack();
    if (stack.empty() || stack.back().get() != getScene()) {
        return;
    }
    CustomDirector::popSceneWithTransition<engine::TransitionFade>(0.5f);
}

void Play::changeReasoningPart()
{
    part = REASONING_PART;
    showBackground(kRedBackground);
    deleteLastTalk();

    if (startButton) {
        contentHeight -= startButton->getContentSize().height + kGap;
        startButton->removeFromParent();
        startButton = nullptr;
    }
    answerButton = engine::Button::create("image/play/btn_kaitou.png", "", "image/play/display_hukidashi.png");
    if (!answerButton) {
        answerButton = engine::Button::create();
    }
    const float buttonHeight = answerButton->getContentSize().height;
    answerButton->setPosition(engine::Vec2{getContentSize().width / 2, buttonHeight / 2 + kBottomBand + kGap});
    answerButton->setName("answer_button");
    onRelease(answerButton, [this] { onAnswerButton(); });
    // Waits in its disabled look until a message is selected.
    answerButton->setEnabled(false);
    addChild(answerButton);
    contentHeight += buttonHeight + kGap;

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
        if (shownBottom < reserve || shownBottom + rowSize.height > viewHeight) {
            const float lowest = viewHeight - height;
            scrollView->setInnerContainerPosition(
                engine::Vec2{0, std::clamp(reserve + kGap - rowBottom, lowest, 0.0f)});
        }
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
            tutorialBalloon->setPosition(rowSize.width / 2, rowSize.height * 1.5f);
            tutorialBalloon->setName("tutorial_balloon");
            row->addChild(tutorialBalloon);
        }
        break;
    }
}

void Play::onAnswerButton()
{
    GameManager::getInstance()->playSe(GameManager::SELECT);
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

void Play::changeAnswerPart()
{
    part = ANSWER_PART;
    showBackground(kBlueBackground);
    if (answerButton) {
        contentHeight -= answerButton->getContentSize().height + kGap;
        answerButton->removeFromParent();
        answerButton = nullptr;
    }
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

void Play::onNext()
{
    if (stageInfo.id == kTutorialStage) {
        // The prologue plays here once it exists; its end marks the tutorial as done and
        // opens the stage select above this scene.
        engine::log("prologue is not built yet");
        GameManager::getInstance()->endTutorial();
        if (engine::Scene* select = SceneRouter::createStageSelectScene()) {
            engine::Director::getInstance()->pushScene(engine::TransitionFade::create(0.5f, select));
        }
        return;
    }
    if (stageInfo.id == kLastStageOfList) {
        popScene();
        return;
    }
    const int next = stageInfo.id + 1;
    const StageManager::StageInfo nextInfo = StageManager::getInstance()->getStageInfo(next);
    PreNextLayer* prompt = PreNextLayer::create(nextInfo.title, [this, next] { initStage(next); });
    prompt->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    prompt->setName("pre_next");
    addChild(prompt);
}

void Play::openPreResult()
{
    // The tap-to-continue screen and the verdict follow in the outcome flow.
    engine::log("outcome flow is not built yet (stage %d, line %d selected)", stageInfo.id,
                selectedTalk ? selectedTalk->talkId : 0);
}

void Play::openHelp()
{
    if (helpLayer) {
        return;
    }
    engine::log("help dialog is not built yet");
}

void Play::openHint(bool fromHeader)
{
    if (hintLayer) {
        return;
    }
    GameManager::getInstance()->playSe(GameManager::SELECT);
    engine::log("hint dialog is not built yet (from the %s)", fromHeader ? "header" : "wrong-answer dialog");
}

void Play::openProfile(int charaId, std::string charaName)
{
    engine::log("profile card is not built yet (%d %s)", charaId, charaName.c_str());
}

void Play::openImage(std::string image)
{
    engine::log("picture viewer is not built yet (%s)", image.c_str());
}
