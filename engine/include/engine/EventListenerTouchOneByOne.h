#pragma once

#include <functional>

#include "engine/EventListener.h"

namespace engine {

class Event;
class Touch;

// Single-touch listener. onTouchBegan returns true to claim the touch; only listeners that
// claimed a touch receive its moves and its end. A swallowing listener that claims a touch
// keeps it from every listener after it.
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

private:
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}

    bool swallow_ = false;
};

} // namespace engine
