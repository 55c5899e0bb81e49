#pragma once

#include <cstddef>
#include <vector>

#include "engine/RefPtr.h"

namespace engine {

class Action;
class Node;

// Runs the actions of every node, once per frame. Actions are retained while they run;
// targets are not (a node removes its actions when it is cleaned up or destroyed) but are
// retained while one of their actions steps.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts the action on the target; its first step comes with the next tick.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    // Whether the next tick steps an action (paused targets' actions do not count).
    bool hasRunningActions() const;

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);

    void update(float dt);

private:
    struct Entry {
        RefPtr<Action> action;
        Node* target; // not owned
        bool paused;
        bool removed;
    };
    void compact();

    std::vector<Entry> entries_;
    bool ticking_ = false;
};

} // namespace engine
