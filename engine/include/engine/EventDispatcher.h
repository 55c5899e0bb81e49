#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/RefPtr.h"
#include "engine/Vec2.h"

namespace engine {

class EventCustom;
class EventListener;
class EventListenerCustom;
class EventListenerTouchOneByOne;
class Node;
class Touch;

// Delivers touches and custom events to listeners, on the main thread.
//
// Touch order: listeners of fixed priority below zero (lowest first), then scene-graph
// listeners with the node drawn on top asked first, then fixed priorities above zero. A
// scene-graph listener takes part only while its node is in the running tree (running scene
// or notification node) and visible with all its ancestors. Listeners removed during a
// dispatch are not called afterwards; listeners added during a dispatch wait for the next one.
// A listener and its node are retained while the listener's callback runs, so a handler may
// remove (and so release) its own node and still finish its work.
class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // The listener is retained until removed or until its node is destroyed.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // `priority` must not be 0 (0 is the scene-graph band).
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    // Returns the new listener (owned by the dispatcher until removed).
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                std::function<void(EventCustom*)> callback);
    void removeEventListener(EventListener* listener);
    // Every listener of that event name.
    void removeCustomEventListeners(const std::string& eventName);
    void removeEventListenersForTarget(const Node* node, bool recursive = false);
    void removeAllEventListeners();

    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

    // Touch input from the host, in world design units.
    void handleTouchBegan(int id, Vec2 location);
    void handleTouchMoved(int id, Vec2 location);
    void handleTouchEnded(int id, Vec2 location);
    void handleTouchCancelled(int id);
    // Ends every touch in progress as cancelled (scene teardown, app to the background).
    void cancelAllTouches();
    // While off, new touches are ignored (the director turns it off during transitions).
    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }
    // A touch that a listener took is in progress (a finger or the mouse button is down).
    bool hasTouchInProgress() const { return !touches_.empty(); }

    std::size_t getListenerCount() const { return listeners_.size(); }

private:
    struct ActiveTouch {
        RefPtr<Touch> touch;
        std::vector<RefPtr<EventListenerTouchOneByOne>> claimed;
    };
    std::vector<RefPtr<EventListenerTouchOneByOne>> touchListenersInOrder() const;
    void finishTouch(int id, Vec2 location, bool cancelled);
    void addListener(EventListener* listener);

    std::vector<RefPtr<EventListener>> listeners_;
    std::map<int, ActiveTouch> touches_;
    bool touchEnabled_ = true;
};

} // namespace engine
