/*
 * Keeps the chat feed: it appends and removes rows, lays them out, and turns touches into reading
 * on, picking a message or opening a card. contentHeight holds the height of every row and
 * standing bottom button, each with one gap, and must be changed before changeScrollHeight, which
 * sizes the chat from it. talkCount is both the progress through the script and the index of the
 * next line. A pick takes two steps, a touch-down that remembers the row and a release nearby that
 * selects it.
 */
#include "Scene/Play.h"

#include <cmath>
#include <utility>

#include "Layer/Talk.h"
#include "Manager/GameManager.h"
#include "Tools/ButtonActions.h"
#include "engine/Button.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/ScrollView.h"
#include "engine/Touch.h"

namespace {

// A touch that travels this far in either direction is a scroll, not a pick.
constexpr float kSelectSlop = 50.0f;

// A child's bounding box is in its parent's coordinates, so the point is converted to the row's
// space and not the child's. A row without that child is never hit.
bool touchInside(engine::Node* row, const char* childName, engine::Vec2 world)
{
    engine::Node* child = row->getChildByName(childName);
    return child && child->getBoundingBox().containsPoint(row->convertToNodeSpace(world));
}

} // namespace

void Play::nextTalk()
{
    if (part != TALK_PART) {
        return;
    }
    const int lines = static_cast<int>(stageInfo.talkList.size());
    // With three lines, counts 0 to 2 show a line, count 3 adds the ad row and makes it 4, and
    // from then on neither branch applies.
    if (talkCount < lines) {
        const StageManager::TalkData& line = stageInfo.talkList[static_cast<std::size_t>(talkCount)];
        addTalk(Talk::create(line.charaId, line.talk, line.image, line.charaName, line.id));
    } else if (talkCount == lines) {
        if (stageInfo.id == kEndingStage) {
            engine::log("FIN");
            // No row is added here, so the count is stepped by hand; otherwise every further call
            // would open the ending again.
            ++talkCount;
            openEnding();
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
    // The new row's height goes in first, while the row itself is not yet in the list, so the
    // returned top of the free space is exactly where it belongs. In a 900 high view a first row
    // of 120 gets y 880 and its centre at 820.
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
    // The height is read and every reference dropped before the row leaves its parent, which may
    // destroy it.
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

    // The y axis points up, so rows are placed downwards from the top edge. In a full feed the
    // space left under the last row equals the bottom button's height and gap, which keeps the row
    // clear of it.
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
    // Rows are added at the bottom, which lifts the older ones within the container by the growth,
    // so the container is lowered by as much. Growing from 1000 to 1600 moves it from -50 to -650,
    // undoing the jump to the bottom made for each row.
    const float grown = scrollView->getInnerContainerSize().height - sizeBefore.height;
    scrollView->setInnerContainerPosition(engine::Vec2{positionBefore.x, positionBefore.y - grown});
}

engine::Button* Play::addBottomButton(const char* name, const char* normal, const char* disabled,
                                      std::function<void()> action)
{
    engine::Button* button = engine::Button::create(normal, "", disabled);
    if (!button) {
        button = engine::Button::create();
    }
    const float height = button->getContentSize().height;
    button->setPosition(engine::Vec2{getContentSize().width / 2, height / 2 + kBottomBand + kGap});
    button->setName(name);
    ButtonActions::onRelease(button, std::move(action));
    addChild(button);
    // Only the total changes here; the rows move at the next changeScrollHeight.
    contentHeight += height + kGap;
    return button;
}

// The pointer is taken by reference so that the caller's member is cleared too; null is accepted
// and changes nothing.
void Play::removeBottomButton(engine::Button*& button)
{
    if (!button) {
        return;
    }
    contentHeight -= button->getContentSize().height + kGap;
    button->removeFromParent();
    button = nullptr;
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
    // A zero start means that no pick is under way. touchedTalk may still hold the row of an
    // earlier touch, so this reset is what stops a release from selecting it again.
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
    // In the answer part messages can no longer be picked, but icons and pictures still open.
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
    // Each axis is tested alone: a move of 40 by 40 still selects, while 50 along one axis does
    // not.
    const bool qualifies = (touchStart.x != 0 || touchStart.y != 0) &&
                           std::fabs(end.x - touchStart.x) < kSelectSlop &&
                           std::fabs(end.y - touchStart.y) < kSelectSlop;
    if (!qualifies || !touchedTalk) {
        return;
    }
    // Clearing all rows first keeps a single message highlighted.
    resetSelect();
    GameManager::getInstance()->playSe(GameManager::SELECT_TALK);
    touchedTalk->selectTalk();
    selectedTalk = touchedTalk;
    if (answerButton) {
        answerButton->setEnabled(true);
    }
}

bool Play::isTappable(engine::Vec2 worldPoint) const
{
    // The same rows as onTouchBegan opens or picks.
    if (part == TALK_PART || !scrollView->containsWorldPoint(worldPoint)) {
        return false;
    }
    for (Talk* row : talks) {
        if (row->kind == Talk::TEXT) {
            const bool pickable = stageInfo.id != kTutorialStage || row->talkId == stageInfo.answer;
            if (part == REASONING_PART && pickable && touchInside(row, "talk_bg", worldPoint)) {
                return true;
            }
            if (touchInside(row, "talk_icon", worldPoint)) {
                return true;
            }
        } else if (row->kind == Talk::PICTURE && touchInside(row, "talk_bg", worldPoint)) {
            return true;
        }
    }
    return false;
}
