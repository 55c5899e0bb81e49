/*
 * Turns the names and numbers a script uses into points to press, by searching the live scene
 * graph on every call and keeping no state between calls. Game lookups start at the running
 * scene's "main_layer" child, while the host's overlays are searched separately under the
 * director's notification node. A lookup that succeeds answers the world-space centre of the node
 * it found and leaves `why` alone; one that fails fills `why` and answers nothing. Only the chat
 * lookup changes the game, by scrolling the chat before it measures.
 */
#include "ScriptTargets.h"

#include <algorithm>
#include <vector>

#include "Layer/FileSelectLayer.h"
#include "Layer/StageSelectLayer.h"
#include "Layer/Talk.h"
#include "Manager/GameManager.h"
#include "Scene/Play.h"
#include "Scene/StageSelect.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/StringUtils.h"

namespace {

// The children of the gameplay layer that are part of the scene itself, not an overlay.
const char* const kSceneParts[] = {"background", "header", "scroll_view", "start_button", "answer_button"};

// Null when no scene runs or the scene has no child of that name, so callers have to test the
// result.
engine::Node* mainLayer()
{
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? scene->getChildByName("main_layer") : nullptr;
}

// The cast gives null both for a missing layer and for a layer of another type, so one null test
// covers both.
Play* playLayer()
{
    return dynamic_cast<Play*>(mainLayer());
}

// Half the size is a point in the node's own space: a 132 by 56 node gives (66, 28), which is then
// converted to world space.
engine::Vec2 worldCentre(const engine::Node* node)
{
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2{size.width / 2, size.height / 2});
}

// Children in the order they are drawn: by z-order, then by arrival.
std::vector<engine::Node*> drawOrder(const engine::Node* parent)
{
    // Sorting works on a local vector, so the parent's own child list keeps its order.
    std::vector<engine::Node*> children = parent->getChildren();
    // The sort must be stable, because equal z-orders fall back to arrival: a, b, c with z 1, 0, 1
    // come out as b, a, c.
    std::stable_sort(children.begin(), children.end(), [](const engine::Node* a, const engine::Node* b) {
        return a->getLocalZOrder() < b->getLocalZOrder();
    });
    return children;
}

bool isScenePart(const engine::Node* node)
{
    return std::any_of(std::begin(kSceneParts), std::end(kSceneParts),
                       [node](const char* name) { return node->getName() == name; });
}

// The last overlay drawn over the gameplay layer (or any layer of another scene).
engine::Node* topmostOverlay(engine::Node* layer)
{
    // Each match overwrites the one before, so the child drawn last wins; null means that only
    // scene parts or hidden children were there.
    engine::Node* top = nullptr;
    for (engine::Node* child : drawOrder(layer)) {
        if (child->isVisible() && !isScenePart(child)) {
            top = child;
        }
    }
    return top;
}

bool pressable(const engine::Button* button)
{
    return button && button->isVisibleInTree() && button->isEnabled();
}

// The last visible close or OK button drawn inside `node`, depth first in draw order.
void findCloseButton(engine::Node* node, engine::Button*& found)
{
    // `found` is only ever overwritten, so the caller must start it at null. A hidden child is
    // skipped with its whole subtree, and a match deeper inside a child replaces the child itself.
    for (engine::Node* child : drawOrder(node)) {
        if (!child->isVisible()) {
            continue;
        }
        auto* button = dynamic_cast<engine::Button*>(child);
        const std::string& name = child->getName();
        // The suffix "_close_button" has 13 characters. Asking for more than 13 requires a prefix
        // and keeps the subtraction from wrapping below zero: "help_close_button" has 17, so the
        // comparison starts at index 4.
        const bool named = name == "ok_button" || name == "close_button" ||
                           (name.size() > 13 && name.compare(name.size() - 13, 13, "_close_button") == 0);
        if (button && named && pressable(button)) {
            found = button;
        }
        findCloseButton(child, found);
    }
}

// The last pressable button of that name drawn inside `node`.
void findButton(engine::Node* node, const std::string& name, engine::Button*& found)
{
    // The same walk as findCloseButton, with an exact name. A disabled button never replaces one
    // already found.
    for (engine::Node* child : drawOrder(node)) {
        if (!child->isVisible()) {
            continue;
        }
        auto* button = dynamic_cast<engine::Button*>(child);
        if (button && child->getName() == name && pressable(button)) {
            found = button;
        }
        findButton(child, name, found);
    }
}

std::optional<engine::Vec2> namedButton(engine::Node* parent, const char* name, const char* what, std::string& why)
{
    // A null parent, a missing child, a child that is no button and a hidden button all end in the
    // same "not on screen" reason; only a visible but disabled button is reported as not enabled.
    auto* button = parent ? dynamic_cast<engine::Button*>(parent->getChildByName(name)) : nullptr;
    if (!button || !button->isVisibleInTree()) {
        why = std::string(what) + " is not on screen";
        return std::nullopt;
    }
    if (!button->isEnabled()) {
        why = std::string(what) + " is not enabled";
        return std::nullopt;
    }
    return worldCentre(button);
}

// What the host draws over the game hangs from the director's notification node.
engine::Node* hostLayer()
{
    return engine::Director::getInstance()->getNotificationNode();
}

// The deepest of the topmost visible nodes with a size under `node` that hold `point`.
engine::Node* hostNodeAt(engine::Node* node, engine::Vec2 point)
{
    std::vector<engine::Node*> children = drawOrder(node);
    // Walks backwards through the draw order, so what is drawn on top is tried first. A child's
    // descendants are asked before the child, even if the point lies outside the child itself. A
    // node without a size never matches but its children still can.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        engine::Node* child = *it;
        if (!child->isVisible()) {
            continue;
        }
        if (engine::Node* inner = hostNodeAt(child, point)) {
            return inner;
        }
        const engine::Size size = child->getContentSize();
        if (size.width > 0 && size.height > 0 && child->containsWorldPoint(point)) {
            return child;
        }
    }
    return nullptr;
}

// The last visible node named "close" drawn inside `node`: the host's own close buttons.
void findHostClose(engine::Node* node, engine::Node*& found)
{
    for (engine::Node* child : drawOrder(node)) {
        if (!child->isVisible()) {
            continue;
        }
        // Any node type counts here, not just engine::Button: the ad placeholder's close, for one,
        // is a LayerColor.
        if (child->getName() == "close") {
            found = child;
        }
        findHostClose(child, found);
    }
}

// The stage select when it runs with `list` centred and still; else nothing, with why.
StageSelect* stageSelectShowing(StageSelect::DispType list, std::string& why)
{
    auto* select = dynamic_cast<StageSelect*>(mainLayer());
    if (!select) {
        why = "the stage select is not on screen";
        return nullptr;
    }
    if (select->getDispType() != list) {
        why = list == StageSelect::FILE_SELECT ? "the file list is not on screen" : "the stage list is not on screen";
        return nullptr;
    }
    return select;
}

} // namespace

std::optional<engine::Vec2> ScriptTargets::fileButton(int file, std::string& why)
{
    StageSelect* select = stageSelectShowing(StageSelect::FILE_SELECT, why);
    if (!select) {
        return std::nullopt;
    }
    const auto& buttons = select->getFileSelectLayer()->getFileButtons();
    // Files count from 1 and the vector from 0. With 5 buttons, files 1 to 5 map to indices 0 to
    // 4, while 0 and 6 are refused before the lock test and the indexing.
    if (file < 1 || file > static_cast<int>(buttons.size())) {
        why = engine::format("file %d is not in the file list", file);
        return std::nullopt;
    }
    if (FileSelectLayer::isLocked(file)) {
        why = engine::format("file %d is locked", file);
        return std::nullopt;
    }
    return worldCentre(buttons[static_cast<std::size_t>(file - 1)]);
}

std::optional<engine::Vec2> ScriptTargets::stageRow(int stage, std::string& why)
{
    StageSelect* select = stageSelectShowing(StageSelect::STAGE_SELECT, why);
    if (!select) {
        return std::nullopt;
    }
    StageSelectLayer* list = select->getStageSelectLayer();
    // Rows are found by the stage number in their name, not by position, so a stage outside the
    // listed file simply has no row.
    engine::Node* row = list->getChildByName(engine::format("stage_button_%d", stage));
    if (!row) {
        why = engine::format("stage %d is not in the stage list of file %d", stage, list->getFileNumber());
        return std::nullopt;
    }
    // The lock is read from GameManager's stage state, not from the row, which exists for a locked
    // stage too.
    if (GameManager::getInstance()->getStageState(stage) == GameManager::LOCK) {
        why = engine::format("stage %d is locked", stage);
        return std::nullopt;
    }
    return worldCentre(row);
}

std::optional<engine::Vec2> ScriptTargets::startButton(std::string& why)
{
    return namedButton(mainLayer(), "start_button", "the start-reasoning button", why);
}

std::optional<engine::Vec2> ScriptTargets::reasoningPromptButton(std::string& why)
{
    engine::Node* layer = mainLayer();
    // The prompt's button has the same name as the gameplay layer's own start button, so the
    // search is confined to the prompt's subtree.
    engine::Node* prompt = layer ? layer->getChildByName("start_reasoning") : nullptr;
    engine::Button* button = nullptr;
    if (prompt) {
        findButton(prompt, "start_button", button);
    }
    if (!button) {
        why = "the question prompt's reasoning button is not on screen";
        return std::nullopt;
    }
    return worldCentre(button);
}

std::optional<engine::Vec2> ScriptTargets::chatLine(int line, std::string& why)
{
    Play* play = playLayer();
    if (!play) {
        why = "no stage is being played";
        return std::nullopt;
    }
    const std::vector<Talk*>& rows = play->getTalks();
    // Matches the row's talkId; the position in the vector may differ from the script line.
    const auto found = std::find_if(rows.begin(), rows.end(), [line](const Talk* row) { return row->talkId == line; });
    engine::Node* bubble = found == rows.end() ? nullptr : (*found)->getChildByName("talk_bg");
    if (!bubble) {
        why = "line " + std::to_string(line) + " is not in the chat";
        return std::nullopt;
    }
    // Bring the bubble to the middle of the chat, as far as the chat scrolls.
    engine::ScrollView* view = play->getScrollView();
    // The container moves by the distance between the two centres: with the view's centre at y 500
    // and the bubble at 800, the shift is -300.
    const engine::Vec2 viewCentre = worldCentre(view);
    const float shift = viewCentre.y - worldCentre(bubble).y;
    // The container's y runs from `lowest` to 0. A 600 high view on 1500 of content gives -900, so
    // a wanted -1000 stops at -900. Content shorter than the view would make `lowest` positive;
    // the std::min below then pins the range to 0, as std::clamp needs its low bound not above its
    // high one.
    const float lowest = view->getContentSize().height - view->getInnerContainerSize().height;
    const engine::Vec2 at = view->getInnerContainerPosition();
    // A scroll still in motion could carry the bubble away from the point measured below.
    view->stopScrolling();
    view->setInnerContainerPosition(engine::Vec2{at.x, std::clamp(at.y + shift, std::min(lowest, 0.0f), 0.0f)});
    // Measured again after the move, since the clamp may have stopped the bubble short of the
    // centre. An off-centre bubble is still accepted if its centre is inside the view and not
    // clipped. On failure the chat stays where it was scrolled to.
    const engine::Vec2 point = worldCentre(bubble);
    if (!view->containsWorldPoint(point) || engine::ScrollView::isClippedAway(bubble, point)) {
        why = "line " + std::to_string(line) + " cannot be scrolled into view";
        return std::nullopt;
    }
    return point;
}

std::optional<engine::Vec2> ScriptTargets::answerButton(std::string& why)
{
    return namedButton(mainLayer(), "answer_button", "the answer button", why);
}

std::optional<engine::Vec2> ScriptTargets::closeButton(std::string& why)
{
    // The host's close goes first because the host draws over the game.
    engine::Node* hostClose = nullptr;
    if (engine::Node* host = hostLayer()) {
        findHostClose(host, hostClose);
    }
    if (hostClose) {
        return worldCentre(hostClose);
    }
    engine::Node* layer = mainLayer();
    // Only the topmost overlay is searched, so a dialog underneath is never closed past the one
    // covering it.
    engine::Node* overlay = layer ? topmostOverlay(layer) : nullptr;
    if (!overlay) {
        why = "no dialog is open";
        return std::nullopt;
    }
    engine::Button* button = nullptr;
    findCloseButton(overlay, button);
    if (button) {
        return worldCentre(button);
    }
    // This overlay is pressed at its own centre, but only after the search for a button inside it
    // has come up empty.
    if (overlay->getName() == "pre_result") {
        return worldCentre(overlay);
    }
    why = "the dialog on top (" + overlay->getName() + ") has no close or OK button";
    return std::nullopt;
}

std::optional<engine::Vec2> ScriptTargets::button(const std::string& name, std::string& why)
{
    engine::Button* found = nullptr;
    engine::Node* layer = mainLayer();
    if (engine::Node* overlay = layer ? topmostOverlay(layer) : nullptr) {
        findButton(overlay, name, found);
    }
    if (!found) {
        // The fallback searches the whole scene, including nodes outside the main layer, and again
        // the last one drawn wins.
        if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) {
            findButton(scene, name, found);
        }
    }
    if (!found) {
        why = "no button named '" + name + "' can be pressed";
        return std::nullopt;
    }
    return worldCentre(found);
}

bool ScriptTargets::hostCovers(engine::Vec2 point, std::string& why)
{
    engine::Node* host = hostLayer();
    engine::Node* cover = host ? hostNodeAt(host, point) : nullptr;
    // Named after the host's outermost piece that holds it (the ad, not its panel); a point on
    // the host's own close is meant for the host.
    for (; cover && cover->getParent() && cover->getParent() != host; cover = cover->getParent()) {
        if (cover->getName() == "close") {
            return false;
        }
    }
    if (!cover) {
        return false;
    }
    // An unnamed outermost piece is reported as "overlay".
    why = "the host's " + (cover->getName().empty() ? std::string("overlay") : cover->getName()) + " covers it";
    return true;
}
