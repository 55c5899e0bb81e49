/*
 * Ties one event name to one callback, both given at creation, so that events can be matched by
 * name and handed over through invoke().
 */
#pragma once

#include <functional>
#include <string>

#include "engine/EventListener.h"

namespace engine {

class EventCustom;

// Listens to the custom events of one name.
class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& eventName,
                                       std::function<void(EventCustom*)> callback);

    const std::string& getEventName() const { return eventName_; }
    void invoke(EventCustom* event) const;

private:
    // Private, so code outside the class has to go through create().
    EventListenerCustom(std::string eventName, std::function<void(EventCustom*)> callback);

    std::string eventName_;
    std::function<void(EventCustom*)> callback_;
};

} // namespace engine
