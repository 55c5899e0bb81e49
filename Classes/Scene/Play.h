#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Manager/StageManager.h"
#include "Tools/DesktopActions.h"
#include "engine/LayerColor.h"
#include "engine/RefPtr.h"
#include "engine/Vec2.h"

namespace engine {
class Button;
class EventListenerCustom;
class Layer;
class Scene;
class ScrollView;
class Sprite;
class Touch;
} // namespace engine
class AnswerFooter;
class HeaderLayer;
class Talk;

// One stage, played as a group chat: the script is read line by line in a scrolling feed,
// then the player picks the message that gives the culprit away, then the answer and a footer
// close the feed. The same layer moves on to the next stage in place (initStage).
//
// Children from back to front: the background, the header, the chat's scroll view, the start
// or answer button, then any overlay; the header is raised above the overlays it must stay
// usable over.
//
// One class, its implementation split by concern: Play.cpp (the scene, a stage's set-up,
// leaving), PlayFeed.cpp (the chat feed and its touches), PlayReasoning.cpp (reasoning, the
// answer part and the footer), PlayOutcome.cpp (judging and what follows), PlayOverlays.cpp
// (opening the dialogs and cards over the chat), PlayDesktop.cpp (the keys of a computer).
class Play : public engine::LayerColor, public DesktopActions {
public:
    enum Part { TALK_PART = 0, REASONING_PART = 1, ANSWER_PART = 2 };

    // The scene and a stage's set-up, in Play.cpp.

    // A new scene holding Play::create(stage) as its "main_layer".
    static engine::Scene* createScene(int stage);
    static Play* create(int stage);

    void update(float dt) override;
    void onEnter() override;
    virtual bool init(int stage);

    // Sets the scene up for `stage`: music, header, an empty feed, the first line.
    void initStage(int stage);
    // Hides the banner and leaves the scene with a fade.
    void popScene();

    // The feed, in PlayFeed.cpp.

    // nextTalk shows the next script line (then the ad row, once); addTalk and addStamp
    // append a row; changeScrollHeight lays every row out from the top and returns the top of
    // the free space below them; openAllTalk shows everything left while the view stays on
    // what it showed.
    void nextTalk();
    void addTalk(Talk* talk);
    void addStamp(bool yes);
    void deleteLastTalk();
    float changeScrollHeight();
    void openAllTalk();
    // Deselects every text row.
    void resetSelect();

    // Reasoning and the answer part, in PlayReasoning.cpp.

    // Reasoning: red background, the ad row gone, the answer button waiting for a selection.
    void changeReasoningPart();
    // Answer: blue again, no bottom button, the stage stored as cleared and the next as open.
    void changeAnswerPart();
    // The answer footer at the very bottom of the feed.
    void showFooter();

    // The outcome, in PlayOutcome.cpp.

    // The tap-to-continue screen of a confirmed pick (with the ad trap every third time).
    void openPreResult();
    // Judges the pick and shows the verdict.
    void openResult();
    // A right answer: the answer part, the cut-in banner, then correct().
    void startCutin();
    // The approving stamp and the epilogue, one row a second, then the footer.
    void correct();
    // A wrong answer: the wrong-answer dialog and a refusing stamp, the chat kept in place.
    void openIncorrect();
    // Try again: the reasoning part goes on as it was.
    void retry();
    // See the answer (after a share): the answer part and the shorter epilogue.
    void giveup();

    // Overlays over the chat, in PlayOverlays.cpp.

    // Places `node` at the scene's centre, adds it at the default z-order and, with
    // raiseHeader, moves the header to the node's z-order + 1 so that it stays usable above.
    void present(engine::Node* node, bool raiseHeader = true);
    void openHelp();
    void openHint(bool fromHeader);
    void openProfile(int charaId, std::string charaName);
    void openImage(std::string image);

    // The keys of a computer, in PlayDesktop.cpp (isTappable beside the touches, in
    // PlayFeed.cpp).

    // The next step of the part: one more line of the chat (once all is read, the
    // start-reasoning button), the answer button once a message is picked, the footer's next.
    bool advance() override;
    // The header's back: it closes the help, the viewer or the cast list, else asks whether
    // to leave.
    bool goBack() override;
    engine::ScrollView* scrollTarget() const override { return scrollView; }
    // The rows a touch would pick or open now: a message to pick while reasoning, a speaker's
    // icon, a picture; nothing while the chat is being read.
    bool isTappable(engine::Vec2 worldPoint) const override;

    // What the scene shows, for its tests and tools.

    const StageManager::StageInfo& getStageInfo() const { return stageInfo; }
    int getPart() const { return part; }
    int getTalkCount() const { return talkCount; }
    float getContentHeight() const { return contentHeight; }
    const std::vector<Talk*>& getTalks() const { return talks; }
    Talk* getSelectedTalk() const { return selectedTalk.get(); }
    HeaderLayer* getHeaderLayer() const { return headerLayer; }
    engine::Sprite* getBackground() const { return background; }
    engine::ScrollView* getScrollView() const { return scrollView; }
    engine::Layer* getTalkLayer() const { return talkLayer; }
    engine::Button* getStartButton() const { return startButton; }
    engine::Button* getAnswerButton() const { return answerButton; }
    AnswerFooter* getAnswerFooter() const { return answerFooter; }
    engine::Sprite* getTutorialFinger() const { return tutorialFinger; }
    engine::Sprite* getTutorialBalloon() const { return tutorialBalloon; }

protected:
    Play() = default;
    ~Play() override;
    // init(stage) does not hide the colour layer's argument-less init.
    using engine::LayerColor::init;

private:
    // Shared by the scene's files.
    static constexpr const char* kBlueBackground = "image/play/bg_blue.png";
    // The space between rows, above the first one and below the bottom button.
    static constexpr float kGap = 20.0f;
    // The band below the chat that the scroll view leaves free.
    static constexpr float kBottomBand = 100.0f;
    // Stages with their own handling.
    static constexpr int kTutorialStage = 0;
    // The cut interlude plays before it, and the last tune from it on.
    static constexpr int kCutStage = 58;
    static constexpr int kEndingStage = 60;

    // Play.cpp: the back button with its leave question.
    void onBack();
    void removeConfirmListeners();
    // The background picture of a part.
    void showBackground(const char* image);
    // PlayFeed.cpp: the start or answer button below the chat, which the feed keeps clear of
    // (its height and a gap are part of contentHeight while it stands).
    engine::Button* addBottomButton(const char* name, const char* normal, const char* disabled,
                                    std::function<void()> action);
    void removeBottomButton(engine::Button*& button);
    // PlayFeed.cpp: the chat's touches (a touch-down reads on or picks, a release selects).
    bool onTouchBegan(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);
    // PlayReasoning.cpp: the answer button and the footer's next.
    void onAnswerButton();
    void onNext();
    // PlayOutcome.cpp: the answer line again, in yellow, for the epilogues.
    void addAnswerCopy();

    // PlayOverlays.cpp: removes an overlay the scene keeps track of and forgets it.
    void closeOverlay(engine::RefPtr<engine::Node>& overlay);
    // PlayOverlays.cpp: closes the help dialog (its banner goes with it) and forgets it.
    void closeHelp();
    // PlayOverlays.cpp: the how-to-play dialog, shown as a stage is set up until its box is
    // ticked.
    void openDescription();
    // PlayOverlays.cpp: the story's interludes over the chat: the prologue after the tutorial,
    // the truth cut as stage 58 begins, the ending when stage 60 has been read.
    void openPrologue();
    void openCut();
    void openEnding();
    // PlayOverlays.cpp: the two question prompts.
    void openStartReasoning(std::function<void()> onStart);
    void openPreNext(int nextStage);

    StageManager::StageInfo stageInfo;
    // Children of this layer (or of talkLayer), owned by the scene graph; each is cleared
    // when its node is removed.
    HeaderLayer* headerLayer = nullptr;
    engine::Sprite* background = nullptr;
    engine::ScrollView* scrollView = nullptr;
    engine::Layer* talkLayer = nullptr;
    engine::Button* answerButton = nullptr;
    engine::Button* startButton = nullptr;
    // The open hint and help dialogs and the last picture viewer, while open.
    engine::RefPtr<engine::Node> hintLayer;
    engine::RefPtr<engine::Node> helpLayer;
    engine::RefPtr<engine::Node> imageLayer;
    float contentHeight = 0;
    // The feed's rows, top to bottom; owned by talkLayer.
    std::vector<Talk*> talks;
    int talkCount = 0;
    int part = TALK_PART;
    engine::Vec2 touchStart;
    // Held so that a row removed from the feed is never reached through a stale pointer.
    engine::RefPtr<Talk> touchedTalk;
    engine::RefPtr<Talk> selectedTalk;
    AnswerFooter* answerFooter = nullptr;
    // Confirmed picks since the last ad trap; kept across the stages this scene plays.
    int preResultCount = 0;
    engine::Sprite* tutorialFinger = nullptr;
    engine::Sprite* tutorialBalloon = nullptr;
    // The pending answer to the leave question; removed when this scene goes, so a late
    // answer never reaches it.
    std::vector<engine::RefPtr<engine::EventListenerCustom>> confirmListeners;
};
