#include "Tools/DesktopControls.h"

#include <algorithm>
#include <limits>

#include "Tools/DesktopActions.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/EventCustom.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerCustom.h"
#include "engine/FullScreen.h"
#include "engine/HitTest.h"
#include "engine/Node.h"
#include "engine/RenderView.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/ScrollView.h"

namespace {

using Command = DesktopControls::Command;
using engine::Key;

constexpr struct {
    Key key;
    Command command;
} kBindings[] = {
    {Key::Enter, Command::Advance},
    {Key::Space, Command::Advance},
    {Key::Escape, Command::Back},
    {Key::Up, Command::LineUp},
    {Key::Down, Command::LineDown},
    {Key::PageUp, Command::PageUp},
    {Key::PageDown, Command::PageDown},
    {Key::Home, Command::ToTop},
    {Key::End, Command::ToBottom},
    {Key::F11, Command::FullScreen},
};

// What Enter or Esc does on a dialog.
enum class Does { Nothing, Press, Tap, ScreenBack };
struct Answer {
    Does does = Does::Nothing;
    const char* button = ""; // Press: the dialog's button of that name
};
constexpr Answer press(const char* button) { return {Does::Press, button}; }
constexpr Answer kNothing{Does::Nothing};
// A click on the dialog itself: the screens that any tap leads on.
constexpr Answer kTapIt{Does::Tap};
// The screen's back: the header's back, raised above these dialogs, closes or leaves them.
constexpr Answer kScreenBack{Does::ScreenBack};

struct DialogKeys {
    const char* name;
    Answer enter;
    Answer back;
};

// The game's dialogs by the names their openers give them, with their default button for
// Enter and their close or back for Esc. A dialog opened inside another one is asked first.
constexpr DialogKeys kDialogs[] = {
    {"description", press("close_button"), press("close_button")},
    {"start_reasoning", press("start_button"), kScreenBack},
    {"pre_next", press("ok_button"), kScreenBack},
    {"help", press("confirmation_button"), kScreenBack},
    {"hint", press("hint_button"), press("close_button")},
    {"profile_list", kNothing, kScreenBack},
    {"profile_card", press("close_button"), press("close_button")},
    {"profile_detail", press("close_button"), press("close_button")},
    {"image_viewer", kNothing, kScreenBack},
    {"pre_result", kTapIt, kScreenBack},
    {"trap_ad", press("close_button"), press("close_button")},
    {"result", press("close_button"), press("close_button")},
    {"incorrect", press("retry_button"), press("retry_button")},
    {"giveup_layer", kNothing, press("close_button")},
    {"prologue", kNothing, kNothing},
    {"cut", kNothing, kNothing},
    {"ending", kTapIt, kNothing},
};

// Commands a key held down repeats.
bool repeats(Command command)
{
    return command == Command::LineUp || command == Command::LineDown || command == Command::PageUp ||
           command == Command::PageDown;
}

engine::Node* mainLayer()
{
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? scene->getChildByName("main_layer") : nullptr;
}

DesktopActions* runningScreen()
{
    return dynamic_cast<DesktopActions*>(mainLayer());
}

const DialogKeys* keysOf(const engine::Node* node)
{
    for (const DialogKeys& dialog : kDialogs) {
        if (node->getName() == dialog.name) {
            return &dialog;
        }
    }
    return nullptr;
}

// The dialog drawn last among `parent`'s children, or the one it holds; null when none is open.
engine::Node* topDialog(engine::Node* parent, const DialogKeys*& keys)
{
    if (!parent) {
        return nullptr;
    }
    const std::vector<engine::Node*>& children = parent->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        engine::Node* child = *it;
        const DialogKeys* found = child->isVisible() ? keysOf(child) : nullptr;
        if (!found) {
            continue;
        }
        if (engine::Node* inner = topDialog(child, keys)) {
            return inner;
        }
        keys = found;
        return child;
    }
    return nullptr;
}

// The last visible button of that name drawn inside `node`.
engine::Button* findButton(engine::Node* node, const char* name)
{
    const std::vector<engine::Node*>& children = node->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        engine::Node* child = *it;
        if (!child->isVisible()) {
            continue;
        }
        if (engine::Button* inner = findButton(child, name)) {
            return inner;
        }
        auto* button = dynamic_cast<engine::Button*>(child);
        if (button && child->getName() == name) {
            return button;
        }
    }
    return nullptr;
}

// How far a scrolling command moves a chat whose view is `viewHeight` high, towards its top.
float scrollDistance(Command command, float viewHeight)
{
    const float page = std::max(DesktopControls::kScrollStep, viewHeight - DesktopControls::kScrollStep);
    constexpr float kAll = std::numeric_limits<float>::max();
    switch (command) {
    case Command::LineUp: return DesktopControls::kScrollStep;
    case Command::LineDown: return -DesktopControls::kScrollStep;
    case Command::PageUp: return page;
    case Command::PageDown: return -page;
    case Command::ToTop: return kAll;
    case Command::ToBottom: return -kAll;
    default: return 0.0f;
    }
}

// The host's own close ("close"), shown over the game by a host overlay that waits for it (the
// interstitial, the rewarded video); the last one drawn.
engine::Node* hostClose(engine::Node* node)
{
    if (!node || !node->isVisible()) {
        return nullptr;
    }
    const std::vector<engine::Node*>& children = node->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (engine::Node* found = hostClose(*it)) {
            return found;
        }
    }
    return node->getName() == "close" ? node : nullptr;
}

bool carryOut(const Answer& answer, engine::Node* dialog, DesktopActions* screen)
{
    switch (answer.does) {
    case Does::Nothing:
        return false;
    case Does::Press:
        return DesktopActions::click(findButton(dialog, answer.button));
    case Does::Tap:
        return DesktopActions::tap(dialog);
    case Does::ScreenBack:
        return screen && screen->goBack();
    }
    return false;
}

bool isWithin(const engine::Node* node, const engine::Node* ancestor)
{
    for (; node; node = node->getParent()) {
        if (node == ancestor) {
            return true;
        }
    }
    return false;
}

// Whether a click on `hit`, a node the host shows, does something: a button, or the host's close.
bool hostActsOn(const engine::Node* hit, const engine::Node* host)
{
    for (const engine::Node* node = hit; node && node != host; node = node->getParent()) {
        const auto* button = dynamic_cast<const engine::Button*>(node);
        if ((button && button->isEnabled()) || node->getName() == "close") {
            return true;
        }
    }
    return false;
}

engine::MouseCursor::Shape shapeAt(engine::Vec2 point)
{
    using Shape = engine::MouseCursor::Shape;
    engine::Director* director = engine::Director::getInstance();
    engine::Node* host = director->getNotificationNode();
    if (engine::Node* hit = engine::nodeAt(host, point)) {
        return hostActsOn(hit, host) ? Shape::Hand : Shape::Arrow;
    }
    engine::Scene* scene = director->getRunningScene();
    if (!scene) {
        return Shape::Arrow;
    }
    if (engine::buttonAt(scene, point)) {
        return Shape::Hand;
    }
    const DesktopActions* screen = runningScreen();
    const engine::ScrollView* chat = screen ? screen->scrollTarget() : nullptr;
    const bool onChat = chat && isWithin(engine::nodeAt(scene, point), chat);
    return onChat && screen->isTappable(point) ? Shape::Hand : Shape::Arrow;
}

} // namespace

DesktopControls::DesktopControls() : ticker_(engine::Node::create())
{
    engine::Director* director = engine::Director::getInstance();
    engine::EventDispatcher* events = director->getEventDispatcher();
    listeners_.emplace_back(events->addCustomEventListener(engine::KeyPressEvent::kEventName, [this](engine::EventCustom* e) {
        onKey(*static_cast<const engine::KeyPressEvent*>(e->getUserData()));
    }));
    listeners_.emplace_back(events->addCustomEventListener(engine::MouseRightClickEvent::kEventName,
                                                           [this](engine::EventCustom*) { run(Command::Back); }));
    listeners_.emplace_back(events->addCustomEventListener(engine::MouseWheelEvent::kEventName, [this](engine::EventCustom* e) {
        scroll(static_cast<const engine::MouseWheelEvent*>(e->getUserData())->steps * kScrollStep);
    }));
    listeners_.emplace_back(events->addCustomEventListener(engine::MouseMoveEvent::kEventName, [this](engine::EventCustom* e) {
        pointer_ = static_cast<const engine::MouseMoveEvent*>(e->getUserData())->location;
        updateCursor();
    }));
    // What lies under a still pointer changes too (a dialog opens, the chat scrolls).
    director->getScheduler()->schedule([this](float) { updateCursor(); }, ticker_.get(), "cursor", 0,
                                       engine::Scheduler::kRepeatForever, 0, false);
}

DesktopControls::~DesktopControls()
{
    if (!engine::Director::isAlive()) {
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    director->getScheduler()->unscheduleAllForTarget(ticker_.get());
    for (const auto& listener : listeners_) {
        director->getEventDispatcher()->removeEventListener(listener.get());
    }
}

DesktopControls::Command DesktopControls::commandFor(engine::Key key, bool alt)
{
    // Alt with another key belongs to the system (the window menu, closing the window).
    if (alt) {
        return key == Key::Enter ? Command::FullScreen : Command::None;
    }
    for (const auto& binding : kBindings) {
        if (binding.key == key) {
            return binding.command;
        }
    }
    return Command::None;
}

void DesktopControls::onKey(const engine::KeyPressEvent& key)
{
    const Command command = commandFor(key.key, key.alt);
    if (!key.repeat || repeats(command)) {
        run(command);
    }
}

bool DesktopControls::run(Command command)
{
    DesktopActions* screen = runningScreen();
    const DialogKeys* keys = nullptr;
    engine::Node* dialog = topDialog(mainLayer(), keys);
    engine::Node* close = hostClose(engine::Director::getInstance()->getNotificationNode());
    bool done = false;
    switch (command) {
    case Command::None:
        break;
    case Command::Advance:
        // An overlay of the host's waits for its own close.
        if (!close) {
            done = dialog ? carryOut(keys->enter, dialog, screen) : screen && screen->advance();
        }
        break;
    case Command::Back:
        if (close) {
            done = DesktopActions::tap(close);
        } else {
            done = dialog ? carryOut(keys->back, dialog, screen) : screen && screen->goBack();
        }
        break;
    case Command::FullScreen:
        if (engine::RenderView* view = engine::Director::getInstance()->getRenderView()) {
            done = engine::toggleFullScreen(*view);
        }
        break;
    case Command::LineUp:
    case Command::LineDown:
    case Command::PageUp:
    case Command::PageDown:
    case Command::ToTop:
    case Command::ToBottom:
        if (const engine::ScrollView* chat = screen ? screen->scrollTarget() : nullptr) {
            done = scroll(scrollDistance(command, chat->getContentSize().height));
        }
        break;
    }
    updateCursor();
    return done;
}

bool DesktopControls::scroll(float towardsTop)
{
    DesktopActions* screen = runningScreen();
    const DialogKeys* keys = nullptr;
    engine::ScrollView* chat = screen ? screen->scrollTarget() : nullptr;
    if (!chat || topDialog(mainLayer(), keys) || hostClose(engine::Director::getInstance()->getNotificationNode())) {
        return false;
    }
    // The container's y runs from `lowest` (its top edge at the view's top) to 0 (its bottom
    // edge at the view's bottom, the chat's end).
    const float lowest = std::min(0.0f, chat->getContentSize().height - chat->getInnerContainerSize().height);
    const engine::Vec2 at = chat->getInnerContainerPosition();
    const float y = std::clamp(at.y - towardsTop, lowest, 0.0f);
    if (y == at.y) {
        return false;
    }
    chat->stopScrolling();
    chat->setInnerContainerPosition(engine::Vec2{at.x, y});
    return true;
}

void DesktopControls::updateCursor()
{
    if (pointer_) {
        cursor_.setShape(shapeAt(*pointer_));
    }
}
