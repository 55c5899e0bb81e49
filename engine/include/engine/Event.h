#pragma once

namespace engine {

class Node;

// What a listener receives along with its own arguments.
class Event {
public:
    enum class Type { Touch, Custom };

    explicit Event(Type type) : type_(type) {}
    virtual ~Event() = default;

    Type getType() const { return type_; }
    // The node of the listener being called (scene-graph listeners), else null.
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* target) { currentTarget_ = target; }
    // Asks the dispatcher not to call any further listener for this event.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    Type type_;
    Node* currentTarget_ = nullptr; // not owned
    bool stopped_ = false;
};

} // namespace engine
