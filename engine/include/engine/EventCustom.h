#pragma once

#include <string>

#include "engine/Event.h"

namespace engine {

// A named event with an untyped payload, dispatched synchronously.
class EventCustom : public Event {
public:
    explicit EventCustom(std::string name, void* userData = nullptr)
        : Event(Type::Custom), name_(std::move(name)), userData_(userData) {}

    const std::string& getEventName() const { return name_; }
    void* getUserData() const { return userData_; } // not owned
    void setUserData(void* data) { userData_ = data; }

private:
    std::string name_;
    void* userData_;
};

} // namespace engine
