/*
 * Keeps one list of registered listeners and delivers custom events and touches to them. A new
 * touch is offered to the listeners in priority order; those whose onTouchBegan returns true are
 * stored under the touch id, and they alone hear its moves and its end or cancellation. Callbacks
 * may add, remove or disable listeners, so the loops run over copies and check each listener again
 * just before calling it. A listener's registered flag and its place in the list must change
 * together, since those checks read only the flag.
 */
#include "engine/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/EventCustom.h"
#include "engine/EventListenerCustom.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Touch.h"

namespace engine {

namespace {

// Numbers every visible node of the running tree in draw order (the last drawn gets the
// highest number), the way Node::visit walks it.
void numberInDrawOrder(const Node* node, std::unordered_map<const Node*, std::size_t>& order) {
    // Returning here leaves out the whole subtree, so a visible child of an invisible node gets no
    // number either.
    if (!node->isVisible()) {
        return;
    }
    const auto& children = node->getChildren();
    std::size_t i = 0;
    // Children with a negative z-order are drawn before their parent, the others after it. This
    // relies on the children being sorted by z-order: for -1, 0 and 2 the numbers are 0 for the
    // first child, 1 for the parent, then 2 and 3.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        numberInDrawOrder(children[i], order);
    }
    // The size before the insertion is the next free number. A node that already has one keeps it.
    order.emplace(node, order.size());
    for (; i < children.size(); ++i) {
        numberInDrawOrder(children[i], order);
    }
}

bool isSceneGraphListener(const EventListener& listener) {
    return listener.getAssociatedNode() != nullptr;
}

// A scene-graph listener hears events only while its node is in the running tree.
bool isLive(const EventListener& listener) {
    if (!listener.isRegistered() || !listener.isEnabled()) {
        return false;
    }
    const Node* node = listener.getAssociatedNode();
    return !node || node->isRunning();
}

} // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    touches_.clear();
    for (auto& listener : listeners_) {
        // Others may still hold the listener; with the flag cleared it can be registered again.
        listener->setRegistered(false);
    }
    listeners_.clear();
}

void EventDispatcher::addListener(EventListener* listener) {
    // A second entry in the list would deliver each event twice.
    if (listener->isRegistered()) {
        logAssert(false, "event listener is already registered");
        return;
    }
    listener->setRegistered(true);
    listeners_.emplace_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        return;
    }
    // The node decides the listener's turn: touchListenersInOrder sorts such listeners by draw
    // order and does not look at their priority.
    listener->setAssociatedNode(node);
    listener->setFixedPriority(0);
    addListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener) {
        return;
    }
    if (priority == 0) {
        logAssert(false, "fixed priority 0 is reserved for scene-graph listeners");
        priority = 1;
    }
    listener->setAssociatedNode(nullptr);
    listener->setFixedPriority(priority);
    addListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(
    const std::string& eventName, std::function<void(EventCustom*)> callback) {
    EventListenerCustom* listener = EventListenerCustom::create(eventName, std::move(callback));
    // The priority has no effect on custom events, which dispatchCustomEvent delivers in order of
    // registration.
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->isRegistered()) {
        return;
    }
    // Keep the listener alive to the end of this call: the vector may hold its last reference.
    RefPtr<EventListener> keep(listener);
    // A dispatch in progress may still hold this listener in its own copy of the list; the cleared
    // flag is what makes it skip the listener.
    listener->setRegistered(false);
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), keep), listeners_.end());
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    std::vector<RefPtr<EventListener>> kept;
    // Holds the dropped listeners until the function returns, so whatever their destruction sets
    // off finds listeners_ already updated.
    std::vector<RefPtr<EventListener>> removed;
    for (auto& listener : listeners_) {
        auto* custom = listener->getType() == EventListener::Type::Custom
                           ? static_cast<EventListenerCustom*>(listener.get())
                           : nullptr;
        if (custom && custom->getEventName() == eventName) {
            listener->setRegistered(false);
            removed.push_back(listener);
        } else {
            kept.push_back(listener);
        }
    }
    listeners_.swap(kept);
}

void EventDispatcher::removeEventListenersForTarget(const Node* node, bool recursive) {
    if (!node) {
        return;
    }
    std::vector<RefPtr<EventListener>> kept;
    std::vector<RefPtr<EventListener>> removed; // released after the vector is consistent
    for (auto& listener : listeners_) {
        if (listener->getAssociatedNode() == node) {
            listener->setRegistered(false);
            removed.push_back(listener);
        } else {
            kept.push_back(listener);
        }
    }
    listeners_.swap(kept);
    if (recursive) {
        for (const Node* child : node->getChildren()) {
            // Each node of the subtree goes through the whole listener list again, so the cost
            // grows with nodes times listeners.
            removeEventListenersForTarget(child, true);
        }
    }
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<RefPtr<EventListener>> removed;
    removed.swap(listeners_);
    for (auto& listener : removed) {
        listener->setRegistered(false);
    }
    // Touches in progress hold references to the listeners that claimed them. They are dropped
    // here without onTouchCancelled being called.
    touches_.clear();
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    // A snapshot: listeners added by a callback wait for the next dispatch, removed ones are
    // skipped through their registered flag.
    std::vector<RefPtr<EventListenerCustom>> targets;
    for (auto& listener : listeners_) {
        if (listener->getType() != EventListener::Type::Custom) {
            continue;
        }
        auto* custom = static_cast<EventListenerCustom*>(listener.get());
        if (custom->getEventName() == eventName) {
            targets.emplace_back(custom);
        }
    }
    EventCustom event(eventName, userData);
    for (auto& listener : targets) {
        if (!isLive(*listener)) {
            continue;
        }
        // The node too stays alive through its own callback, even if the callback removes it.
        RefPtr<Node> node(listener->getAssociatedNode());
        event.setCurrentTarget(node.get());
        listener->invoke(&event);
        if (event.isStopped()) {
            break;
        }
    }
}

// Negative fixed priorities come first, then scene-graph listeners from the topmost node down,
// then positive priorities. With priorities -5, 3 and -1 and a node A drawn before a node B, the
// order is -5, -1, B, A, 3. The result holds references, so the listeners outlive any removal
// while the caller works through it.
std::vector<RefPtr<EventListenerTouchOneByOne>> EventDispatcher::touchListenersInOrder() const {
    std::vector<EventListenerTouchOneByOne*> below;
    std::vector<EventListenerTouchOneByOne*> graph;
    std::vector<EventListenerTouchOneByOne*> above;
    for (const auto& listener : listeners_) {
        if (listener->getType() != EventListener::Type::TouchOneByOne || !isLive(*listener)) {
            continue;
        }
        auto* touch = static_cast<EventListenerTouchOneByOne*>(listener.get());
        if (isSceneGraphListener(*touch)) {
            graph.push_back(touch);
        } else if (touch->getFixedPriority() < 0) {
            below.push_back(touch);
        } else {
            above.push_back(touch);
        }
    }

    std::unordered_map<const Node*, std::size_t> order;
    // Without scene-graph listeners the walk over the node tree is not needed.
    if (!graph.empty()) {
        Director* director = Director::getInstance();
        if (Scene* scene = director->getRunningScene()) {
            numberInDrawOrder(scene, order);
        }
        // Drawn last, so numbered last: asked first.
        if (Node* notification = director->getNotificationNode()) {
            numberInDrawOrder(notification, order);
        }
        // Only nodes reached by the walk take part: invisible ones and those outside the
        // running tree are left out.
        graph.erase(std::remove_if(graph.begin(), graph.end(),
                                   [&](const EventListener* listener) {
                                       return order.find(listener->getAssociatedNode()) ==
                                              order.end();
                                   }),
                    graph.end());
        // at() finds every node, since those without a number were just erased. Stable sorting
        // keeps listeners of the same node in order of registration, and the two sorts below do
        // the same for equal priorities.
        std::stable_sort(graph.begin(), graph.end(),
                         [&](const EventListener* a, const EventListener* b) {
                             return order.at(a->getAssociatedNode()) >
                                    order.at(b->getAssociatedNode());
                         });
    }
    auto byPriority = [](const EventListener* a, const EventListener* b) {
        return a->getFixedPriority() < b->getFixedPriority();
    };
    std::stable_sort(below.begin(), below.end(), byPriority);
    std::stable_sort(above.begin(), above.end(), byPriority);

    std::vector<RefPtr<EventListenerTouchOneByOne>> result;
    result.reserve(below.size() + graph.size() + above.size());
    for (auto* listener : below) result.emplace_back(listener);
    for (auto* listener : graph) result.emplace_back(listener);
    for (auto* listener : above) result.emplace_back(listener);
    return result;
}

void EventDispatcher::handleTouchBegan(int id, Vec2 location) {
    // The id is still in use if the end of its last touch did not arrive. That touch is cancelled
    // first, so its claimers get a closing call before the id is taken over.
    if (touches_.count(id)) {
        handleTouchCancelled(id);
    }
    // Only new touches are refused; those already claimed still get their moves and their end.
    if (!touchEnabled_) {
        return;
    }
    Node::markDirty();
    ActiveTouch active{Touch::create(id, location), {}};
    Event event(Event::Type::Touch);
    for (auto& listener : touchListenersInOrder()) {
        // An earlier listener may have removed or disabled this one.
        if (!isLive(*listener) || !listener->onTouchBegan) {
            continue;
        }
        // The node stays alive through its own callback, even if the callback removes it.
        RefPtr<Node> node(listener->getAssociatedNode());
        event.setCurrentTarget(node.get());
        if (listener->onTouchBegan(active.touch.get(), &event)) {
            // Claiming and swallowing are separate: after a claimer that does not swallow, later
            // listeners are still asked, so several can follow the same touch.
            active.claimed.push_back(listener);
            if (listener->isSwallowTouches()) {
                break;
            }
        }
        // A stopped event ends the round whether or not this listener claimed the touch.
        if (event.isStopped()) {
            break;
        }
    }
    // A touch nobody claimed is not stored, so its later moves and its end find no entry and are
    // ignored.
    if (!active.claimed.empty()) {
        touches_[id] = std::move(active);
    }
}

void EventDispatcher::handleTouchMoved(int id, Vec2 location) {
    auto it = touches_.find(id);
    if (it == touches_.end()) {
        return;
    }
    Node::markDirty();
    // Copies: a handler may end or cancel touches, which edits touches_.
    RefPtr<Touch> touch = it->second.touch;
    auto claimed = it->second.claimed;
    // Set before the loop, so every handler already sees the new position.
    touch->setLocation(location);
    Event event(Event::Type::Touch);
    for (auto& listener : claimed) {
        if (!isLive(*listener) || !listener->onTouchMoved) {
            continue;
        }
        RefPtr<Node> node(listener->getAssociatedNode());
        event.setCurrentTarget(node.get());
        listener->onTouchMoved(touch.get(), &event);
        if (event.isStopped()) {
            break;
        }
    }
}

void EventDispatcher::handleTouchEnded(int id, Vec2 location) { finishTouch(id, location, false); }

void EventDispatcher::handleTouchCancelled(int id) {
    auto it = touches_.find(id);
    if (it == touches_.end()) {
        return;
    }
    // A cancellation brings no position of its own, so the last known one is passed on.
    finishTouch(id, it->second.touch->getLocation(), true);
}

void EventDispatcher::finishTouch(int id, Vec2 location, bool cancelled) {
    auto it = touches_.find(id);
    if (it == touches_.end()) {
        return;
    }
    Node::markDirty();
    // The entry leaves the map before any callback runs. A handler that cancels the same touch, or
    // all touches, finds nothing under this id, so the touch is finished only once.
    ActiveTouch active = std::move(it->second);
    touches_.erase(it);
    if (active.touch->getLocation() != location) {
        active.touch->setLocation(location);
    }
    Event event(Event::Type::Touch);
    for (auto& listener : active.claimed) {
        if (!isLive(*listener)) {
            continue;
        }
        // Choosing the handler copies it, so a callback may replace or clear the listener's own
        // while it runs.
        auto handler = cancelled ? listener->onTouchCancelled : listener->onTouchEnded;
        if (!handler) {
            continue;
        }
        RefPtr<Node> node(listener->getAssociatedNode());
        event.setCurrentTarget(node.get());
        handler(active.touch.get(), &event);
        if (event.isStopped()) {
            break;
        }
    }
}

void EventDispatcher::cancelAllTouches() {
    // The ids are collected first because each cancellation erases from touches_, which would
    // break a loop over the map. An id that an earlier callback has already finished is ignored by
    // handleTouchCancelled.
    std::vector<int> ids;
    for (const auto& [id, active] : touches_) {
        ids.push_back(id);
    }
    for (int id : ids) {
        handleTouchCancelled(id);
    }
}

} // namespace engine
