/*
 * Recognises taps on a rendered ad and passes its link to NendNativeAdClient::openLink. The press
 * stores its position in start_, and the release compares against it, so a tap is decided only
 * when the finger lifts. Both ends go through hitTest, which also honours clipping by scroll
 * views.
 */
#include "NendNativeAdTapArea.h"

#include "engine/Create.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/ScrollView.h"
#include "engine/Touch.h"
#include "nend_module/NendNativeAdClient.h"

namespace nend_module {

NendNativeAdTapArea* NendNativeAdTapArea::create()
{
    return engine::createWith(new NendNativeAdTapArea(), [&](NendNativeAdTapArea& area) {
        return area.init();
    });
}

bool NendNativeAdTapArea::init()
{
    if (!Node::init()) {
        return false;
    }
    setName(kName);
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        // Returning false declines the touch, so no release follows for it. An area without a link
        // never claims a touch.
        if (link_.empty() || !hitTest(touch->getLocation())) {
            return false;
        }
        start_ = touch->getLocation();
        return true;
    };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
        const engine::Vec2 end = touch->getLocation();
        const engine::Vec2 moved = end - start_;
        // Comparing squares avoids a square root: a move of (12, 16) gives 144 + 256 = 400, which
        // equals 20 squared and still counts as a tap.
        if (moved.x * moved.x + moved.y * moved.y <= kTapSlop * kTapSlop && hitTest(end)) {
            NendNativeAdClient::openLink(link_);
        }
    };
    // Registered with this node: it goes with the node, wherever a cache carries it.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener, this);
    return true;
}

bool NendNativeAdTapArea::hitTest(const engine::Vec2& worldPoint) const
{
    return containsWorldPoint(worldPoint) && !engine::ScrollView::isClippedAway(this, worldPoint);
}

} // namespace nend_module
