#pragma once

#include "engine/Ref.h"

namespace engine {

class Node;

// Base of the listeners kept by the event dispatcher.
class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, Custom };

    Type getType() const { return type_; }
    // A disabled listener stays registered but receives nothing.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Dispatcher bookkeeping.
    bool isRegistered() const { return registered_; }
    void setRegistered(bool registered) { registered_ = registered; }
    // The node whose place in the scene graph orders this listener, or null for fixed priority.
    Node* getAssociatedNode() const { return node_; } // not owned
    void setAssociatedNode(Node* node) { node_ = node; }
    int getFixedPriority() const { return fixedPriority_; }
    void setFixedPriority(int priority) { fixedPriority_ = priority; }

protected:
    explicit EventListener(Type type) : type_(type) {}

private:
    Type type_;
    bool enabled_ = true;
    bool registered_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
};

} // namespace engine
