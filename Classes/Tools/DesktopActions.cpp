#include "Tools/DesktopActions.h"

#include <limits>

#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/HitTest.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace {

// The touch a key press makes; apart from the mouse's (0) and the fingers' (counted from 1).
constexpr int kKeyTouchId = std::numeric_limits<int>::max();

engine::Vec2 middleOf(const engine::Node* node)
{
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2{size.width / 2, size.height / 2});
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

// Whether a click at `point` reaches the running scene, not something the host shows above it.
bool reachesScene(engine::Vec2 point)
{
    engine::Director* director = engine::Director::getInstance();
    return director->getRunningScene() && !engine::nodeAt(director->getNotificationNode(), point);
}

// False while touches are off (a scene change is fading in).
bool touchAt(engine::Vec2 point)
{
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    if (!events->isTouchEnabled()) {
        return false;
    }
    events->handleTouchBegan(kKeyTouchId, point);
    events->handleTouchEnded(kKeyTouchId, point);
    return true;
}

} // namespace

bool DesktopActions::isTappable(engine::Vec2 /*worldPoint*/) const
{
    return false;
}

bool DesktopActions::click(engine::Button* button)
{
    if (!button || !button->isRunning()) {
        return false;
    }
    const engine::Vec2 point = middleOf(button);
    if (!reachesScene(point) ||
        engine::buttonAt(engine::Director::getInstance()->getRunningScene(), point) != button) {
        return false;
    }
    return touchAt(point);
}

bool DesktopActions::tap(engine::Node* node)
{
    if (!node || !node->isRunning()) {
        return false;
    }
    engine::Director* director = engine::Director::getInstance();
    const engine::Vec2 point = middleOf(node);
    engine::Node* host = director->getNotificationNode();
    if (host && isWithin(node, host)) {
        return isWithin(engine::nodeAt(host, point), node) && touchAt(point);
    }
    return reachesScene(point) && isWithin(engine::nodeAt(director->getRunningScene(), point), node) &&
           touchAt(point);
}
