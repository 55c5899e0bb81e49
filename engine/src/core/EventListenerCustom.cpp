/*
 * Ties an event name to a callback, so that invoke() hands a custom event to the callback, or does
 * nothing when the callback is empty.
 */
#include "engine/EventListenerCustom.h"

namespace engine {

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 std::function<void(EventCustom*)> callback) {
    auto* listener = new EventListenerCustom(eventName, std::move(callback));
    // The caller gets no reference of its own: to keep the listener past the pool's drain, it must
    // be retained.
    listener->autorelease();
    return listener;
}

EventListenerCustom::EventListenerCustom(std::string eventName,
                                         std::function<void(EventCustom*)> callback)
    : EventListener(Type::Custom), eventName_(std::move(eventName)), callback_(std::move(callback)) {}

void EventListenerCustom::invoke(EventCustom* event) const {
    if (callback_) {
        // A copy: the callback may remove this listener and so destroy the original.
        auto callback = callback_;
        callback(event);
    }
}

} // namespace engine
