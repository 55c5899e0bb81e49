/*
 * Builds the screen that plays a stage, fills it for a given stage and leaves it again. init
 * creates the lasting nodes once and hands over to initStage, which clears what an earlier stage
 * left and so can run again on the same layer. The feed's rows and the bottom buttons share one
 * running total, contentHeight, which has to be back at zero before the start button and the first
 * line are added. Leaving goes through a question answered by custom events, whose listeners are
 * held until an answer comes or the layer is destroyed.
 */
#include "Scene/Play.h"

#include "Layer/AnswerFooter.h"
#include "Layer/HeaderLayer.h"
#include "Layer/Talk.h"
#include "Manager/GameManager.h"
#include "Manager/NativeManager.h"
#include "Tools/CustomDirector.h"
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
#include "engine/TransitionFade.h"

engine::Scene* Play::createScene(int stage)
{
    engine::Scene* scene = engine::Scene::create();
    // Without a layer the scene is still returned, empty, so a lookup of "main_layer" can find
    // nothing.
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
    // A picture that cannot be loaded gives way to an empty sprite, because showBackground sets a
    // texture on this node without checking it.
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
    // With a height of 1136 and a header of 100 the view is 936 high and centred at 568, so it
    // spans 100 to 1036: from the top of the bottom band to the lower edge of the header.
    const float viewHeight = size.height - headerHeight - kBottomBand;
    scrollView->setContentSize(engine::Size{640, viewHeight});
    scrollView->setPosition(size.width / 2, viewHeight / 2 + kBottomBand);
    scrollView->setName("scroll_view");
    addChild(scrollView);

    talkLayer = engine::Layer::create();
    // changeScrollHeight and initStage position this layer by its centre, so its anchor has to
    // count.
    talkLayer->setIgnoreAnchorPointForPosition(false);
    talkLayer->setAnchorPoint(engine::Vec2{0.5f, 0.5f});
    talkLayer->setName("talk_layer");

    // initStage uses the background, the header, the scroll view and the chat layer unchecked, so
    // all four must exist by now.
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

    if (answerFooter) {
        answerFooter->removeFromParent();
        answerFooter = nullptr;
    }
    // Taking a button away subtracts its height from contentHeight, so both removals come before
    // the reset to zero; the other way round the new stage would start with a negative height.
    removeBottomButton(answerButton);
    // Only there when a stage is set up again before its reasoning began.
    removeBottomButton(startButton);
    contentHeight = 0;
    showBackground(kBlueBackground);
    stageInfo = StageManager::getInstance()->getStageInfo(stage);

    headerLayer->setTitle(engine::format("%d.%s", stageInfo.id, stageInfo.title.c_str()));
    headerLayer->setButton(true, false);
    headerLayer->setSkipButton(stage != kEndingStage);
    headerLayer->onSkip = [this] { openAllTalk(); };
    // These calls override the general header settings above and therefore have to follow them.
    if (stageInfo.id == kTutorialStage) {
        headerLayer->setBack(false);
        headerLayer->setButton(false, false);
        headerLayer->setHintButton(false);
        headerLayer->setSkipButton(false);
        headerLayer->setTitle(stageInfo.title);
    }

    const engine::Size size = getContentSize();
    const float viewHeight = size.height - headerLayer->getContentSize().height - kBottomBand;
    // The row list and the two tutorial pointers do not own their nodes, so they are emptied along
    // with the removal of the children they point to.
    talks.clear();
    talkCount = 0;
    tutorialFinger = nullptr;
    tutorialBalloon = nullptr;
    talkLayer->removeAllChildren();
    talkLayer->setContentSize(engine::Size{640, viewHeight});
    talkLayer->setPosition(size.width / 2, viewHeight / 2);
    scrollView->setInnerContainerSize(talkLayer->getContentSize());

    // These two references would otherwise keep rows of the previous stage alive and let its pick
    // count in this one.
    touchedTalk.reset();
    selectedTalk.reset();
    touchStart = engine::Vec2{};

    // The ending stage gets no button because reading past its last line opens the ending instead.
    // Elsewhere the button comes before the first line, so that its height is already in
    // contentHeight when that line is laid out.
    if (stage != kEndingStage) {
        // The player may start before reading everything: the script is completed at once.
        startButton = addBottomButton("start_button", "image/play/btn_suirikaishi.png", "", [this] {
            openAllTalk();
            openStartReasoning([this] { changeReasoningPart(); });
        });
    }

    part = TALK_PART;
    if (stageInfo.id == kTutorialStage) {
        // The first line is the tutorial's note; the second is the next to come.
        const std::string first = stageInfo.talkList.empty() ? std::string() : stageInfo.talkList.front().talk;
        addTalk(Talk::createWithTutorial(first));
    } else {
        // A stage with an empty script has no line to show here, so its feed begins with the ad
        // row.
        nextTalk();
    }
    NativeManager::hideRectangle();

    if (!engine::KeyValueStore::shared().getBool("hideTutorialDialog", false)) {
        openDescription();
    }
    if (stage == kCutStage) {
        openCut();
    }
}

void Play::showBackground(const char* image)
{
    background->setTexture(std::string(image));
}

void Play::update(float /*dt*/)
{
    // The stored flag is read again every frame, so the hint button appears as soon as the key,
    // "OpenHint12" for stage 12, turns true, and goes when the part changes.
    const bool hintOpened =
        part == REASONING_PART && stageInfo.id != kTutorialStage &&
        engine::KeyValueStore::shared().getBool(engine::format("OpenHint%d", stageInfo.id), false);
    headerLayer->setHintButton(hintOpened);
}

void Play::onBack()
{
    // One press closes one overlay, whichever of the two comes first among the children. Each
    // branch returns at once, since removing a child changes the list being walked.
    for (engine::Node* child : getChildren()) {
        if (helpLayer && child == helpLayer.get()) {
            closeHelp();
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
        // The references in this list keep the running listener alive through the two removals
        // above. After the clear only the arguments are used, nothing captured, which is why the
        // layer is passed in.
        play->confirmListeners.clear();
        if (leave) {
            play->popScene();
        }
    };
    // The question returns no result here; the answer arrives later as one of two events, so both
    // listeners are in place before it is asked.
    confirmListeners.emplace_back(dispatcher->addCustomEventListener(
        NativeManager::kEventConfirmPositive, [this, answered](engine::EventCustom*) { answered(true, this); }));
    confirmListeners.emplace_back(dispatcher->addCustomEventListener(
        NativeManager::kEventConfirmNegative, [this, answered](engine::EventCustom*) { answered(false, this); }));
    NativeManager::confirmMessage("ステージ選択に戻りますか？", "はい", "いいえ");
}

void Play::removeConfirmListeners()
{
    // The layer may be destroyed while the engine shuts down, so the dispatcher is reached only
    // while the director lives. Listeners are removed one by one here, which leaves those of other
    // owners under the same names in place.
    if (engine::Director::isAlive()) {
        engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        for (const auto& listener : confirmListeners) {
            dispatcher->removeEventListener(listener.get());
        }
    }
    confirmListeners.clear();
}

void Play::popScene()
{
    NativeManager::hideRectangle();
    answerFooter = nullptr;
    // Leave once: a second request during the fade would take the scene below with it.
    const auto& stack = engine::Director::getInstance()->getSceneStack();
    // During the fade this scene is no longer the top of the stack, so the comparison fails and a
    // repeated request ends here.
    if (stack.empty() || stack.back().get() != getScene()) {
        return;
    }
    CustomDirector::popSceneWithTransition<engine::TransitionFade>(0.5f);
}
