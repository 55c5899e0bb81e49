/*
 * Brings the game up without a player, drives it with keys, mouse and taps, and sums up the screen
 * as one line of text. SetUp resets the shared managers, installs the host and then the controls;
 * TearDown takes them down with the controls first. The open functions put a scene on the director
 * and step frames, after which play() and stageSelect() look up the running layer afresh on each
 * call. Input helpers dispatch an engine event and run one frame, so its effect shows in the next
 * state().
 */
#include "DesktopFixture.h"

#include <algorithm>
#include <cmath>

#include "AppInfo/AppInfo.h"
#include "DesktopHost.h"
#include "Layer/Talk.h"
#include "Manager/GameManager.h"
#include "Manager/StageManager.h"
#include "Scene/Play.h"
#include "Scene/StageSelect.h"
#include "Scene/Title.h"
#include "Tools/SceneRouter.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HostBridge.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/StringUtils.h"

namespace desktoptest {

namespace {

// The game's dialogs by the names their openers give them.
const char* const kDialogNames[] = {"description", "start_reasoning", "pre_next",   "help",         "hint",
                                    "profile_list", "profile_card",    "profile_detail", "image_viewer", "pre_result",
                                    "trap_ad",      "result",          "incorrect",  "giveup_layer", "prologue",
                                    "cut",          "ending"};

bool isDialog(const engine::Node* node)
{
    return node->isVisible() && std::any_of(std::begin(kDialogNames), std::end(kDialogNames),
                                            [node](const char* name) { return node->getName() == name; });
}

// Lists the open dialogs among the direct children, each with a leading space, and descends only
// into those that are dialogs themselves. For an inner result of " giveup_layer", substr(1) drops
// the space and the outer entry becomes " incorrect>giveup_layer". A dialog inside a plain
// container is not listed.
std::string dialogsIn(const engine::Node* node)
{
    std::string text;
    for (const engine::Node* child : node->getChildren()) {
        if (isDialog(child)) {
            const std::string inner = dialogsIn(child);
            text += " " + child->getName() + (inner.empty() ? "" : ">" + inner.substr(1));
        }
    }
    return text;
}

} // namespace

void DesktopFixture::SetUp()
{
    engine::setLogToStderr(false);
    // The sink captures this, so TearDown has to replace it before the fixture goes away.
    engine::setLogSink([this](engine::LogLevel, const std::string& line) { log_.push_back(line); });
    AppInfo::getInstance()->resetForTests();
    StageManager::getInstance()->resetForTests();
    GameManager::getInstance()->resetForTests();
    auto host = std::make_unique<DesktopHost>();
    // The raw pointer is taken before the move, since the bridge owns the host afterwards. host_
    // is not to be used once TearDown has cleared the bridge.
    host_ = host.get();
    engine::HostBridge::setCurrent(std::move(host));
    engine::FileUtils& files = engine::FileUtils::getInstance();
    for (const char* folder : {"sound", "data", "font"}) {
        const auto& paths = files.getSearchPaths();
        // The search paths stay on the shared FileUtils from test to test, so a folder is added
        // only if it is not there yet.
        if (std::find(paths.begin(), paths.end(), folder) == paths.end()) {
            files.addSearchPath(folder);
        }
    }
    StageManager::getInstance()->initialize();
    GameManager::getInstance()->initialize();
    engine::KeyValueStore::shared().setBool("hideTutorialDialog", true);
    SceneRouter::registerGameScenes();
    controls_ = std::make_unique<DesktopControls>();
}

void DesktopFixture::TearDown()
{
    // The controls go first, while the host and the managers they were created over are still in
    // place.
    controls_.reset();
    engine::HostBridge::setCurrent(nullptr);
    StageManager::getInstance()->resetForTests();
    GameManager::getInstance()->resetForTests();
    engine::setLogSink({});
    engine::setLogToStderr(true);
}

void DesktopFixture::openTitle()
{
    harness_.runScene(Title::createScene());
}

// The stage is pushed above the title rather than replacing it, so leaving the stage has a screen
// to return to. The result is null if the running main layer is not a Play.
Play* DesktopFixture::openStage(int stage)
{
    openTitle();
    engine::Director::getInstance()->pushScene(Play::createScene(stage));
    harness_.stepFrames(2);
    return play();
}

StageSelect* DesktopFixture::openStageSelect()
{
    openTitle();
    engine::Director::getInstance()->pushScene(StageSelect::createScene());
    harness_.stepFrames(2);
    return stageSelect();
}

// The title, the stage select and the stage all name their layer "main_layer", so the cast tells
// them apart and gives null on another screen.
Play* DesktopFixture::play() const
{
    return dynamic_cast<Play*>(harness_.find("main_layer"));
}

StageSelect* DesktopFixture::stageSelect() const
{
    return dynamic_cast<StageSelect*>(harness_.find("main_layer"));
}

void DesktopFixture::key(engine::Key key, bool repeat, bool alt)
{
    engine::dispatchKeyPress(key, repeat, alt);
    harness_.stepFrames(1);
}

void DesktopFixture::rightClick()
{
    engine::dispatchMouseRightClick(engine::Vec2{320, 568});
    harness_.stepFrames(1);
}

void DesktopFixture::wheel(float notches)
{
    engine::dispatchMouseWheel(notches, engine::Vec2{320, 568});
    harness_.stepFrames(1);
}

void DesktopFixture::pointAt(engine::Vec2 point)
{
    engine::dispatchMouseMove(point);
    harness_.stepFrames(1);
}

engine::Vec2 DesktopFixture::emptyChatPoint() const
{
    // Needs a stage on screen, as play() is used unchecked. The point keeps to x 5, at the left
    // edge, level with the middle of the chat.
    const engine::ScrollView* view = play()->getScrollView();
    return engine::Vec2{5, centreOf(view).y};
}

// Taps until a tap adds no row, so one tap more than needed is made at the end. The limit of 200
// keeps a chat that goes on growing from looping for ever.
void DesktopFixture::readAll()
{
    for (int guard = 0; guard < 200; ++guard) {
        const int before = play()->getTalkCount();
        harness_.tap(emptyChatPoint());
        if (play()->getTalkCount() == before) {
            return;
        }
    }
}

void DesktopFixture::startReasoning()
{
    harness_.tap(centreOf(play()->getStartButton()));
    harness_.stepFrames(1);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(harness_.tapNode("main_layer/start_reasoning/popup_bg/start_button"));
    harness_.stepFrames(1);
    ASSERT_EQ(play()->getPart(), Play::REASONING_PART);
}

void DesktopFixture::pick(bool right)
{
    engine::ScrollView* view = play()->getScrollView();
    const int answer = play()->getStageInfo().answer;
    for (Talk* row : play()->getTalks()) {
        engine::Node* bubble = row->getChildByName("talk_bg");
        // The comparison skips a row when being the answer differs from what is asked: with right
        // true the other rows are passed over, with right false the answer is. Rows without text
        // or a bubble, or by the never-selected character, are skipped either way.
        if (row->kind != Talk::TEXT || !bubble || (row->talkId == answer) != right ||
            row->charaId == Talk::kNeverSelectedCharaId) {
            continue;
        }
        // Bring the row to the middle of the chat, as far as it scrolls.
        const float lowest = std::min(0.0f, view->getContentSize().height - view->getInnerContainerSize().height);
        const engine::Vec2 at = view->getInnerContainerPosition();
        // With the view's centre at 500 and the bubble's at 300, the container moves up by 200,
        // say from -400 to -200.
        view->setInnerContainerPosition(
            engine::Vec2{at.x, std::clamp(at.y + centreOf(view).y - centreOf(bubble).y, lowest, 0.0f)});
        // The bubble's centre is read again, since the scroll has moved it. If the tap does not
        // select the row, the next one is tried.
        harness_.tap(centreOf(bubble));
        if (play()->getSelectedTalk() == row) {
            return;
        }
    }
    FAIL() << "no message to pick";
}

std::string DesktopFixture::state() const
{
    std::string text = "none";
    const engine::Node* layer = harness_.find("main_layer");
    if (dynamic_cast<const Title*>(layer)) {
        text = "title";
    } else if (const auto* select = dynamic_cast<const StageSelect*>(layer)) {
        const StageSelect::DispType shown = select->getDispType();
        text = shown == StageSelect::FILE_SELECT    ? "select files"
               : shown == StageSelect::STAGE_SELECT ? "select stages"
                                                    : "select moving";
    } else if (const auto* stage = dynamic_cast<const Play*>(layer)) {
        // Indexed by getPart(), so the order has to follow the values of the part enum.
        const char* const parts[] = {"talk", "reasoning", "answer"};
        text = engine::format("stage %d %s lines=%d", stage->getStageInfo().id, parts[stage->getPart()],
                              stage->getTalkCount());
    }
    if (layer) {
        text += dialogsIn(layer);
    }
    if (host_->isConfirmPending()) {
        text += " confirm";
    }
    // The overlay root may be null, in which case there is no interstitial to report.
    if (const engine::Node* overlays = host_->overlayRoot()) {
        if (overlays->getChildByName(DesktopHost::kInterstitialName)) {
            text += " interstitial";
        }
    }
    return text;
}

bool DesktopFixture::logged(const std::string& text) const
{
    return std::any_of(log_.begin(), log_.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

} // namespace desktoptest
