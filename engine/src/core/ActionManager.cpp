#include "engine/ActionManager.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace engine {

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        return;
    }
    for (const Entry& entry : entries_) {
        if (entry.action.get() == action && !entry.removed) {
            logAssert(false, "action is already running");
            return;
        }
    }
    // Keep the action alive through startWithTarget, which may run game code.
    RefPtr<Action> keep(action);
    action->startWithTarget(target);
    entries_.push_back(Entry{keep, target, paused, false});
}

void ActionManager::removeAction(Action* action) {
    for (Entry& entry : entries_) {
        if (entry.action.get() == action && !entry.removed) {
            entry.removed = true;
            action->stop();
        }
    }
    compact();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    for (Entry& entry : entries_) {
        if (!entry.removed && entry.target == target && entry.action->getTag() == tag) {
            entry.removed = true;
            entry.action->stop();
            break;
        }
    }
    compact();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    // Collected first: stop() may run game code that adds actions.
    std::vector<RefPtr<Action>> stopped;
    for (Entry& entry : entries_) {
        if (!entry.removed && entry.target == target) {
            entry.removed = true;
            stopped.push_back(entry.action);
        }
    }
    for (auto& action : stopped) {
        action->stop();
    }
    compact();
}

void ActionManager::removeAllActions() {
    std::vector<RefPtr<Action>> stopped;
    for (Entry& entry : entries_) {
        if (!entry.removed) {
            entry.removed = true;
            stopped.push_back(entry.action);
        }
    }
    for (auto& action : stopped) {
        action->stop();
    }
    compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const Entry& entry : entries_) {
        if (!entry.removed && entry.target == target && entry.action->getTag() == tag) {
            return entry.action.get();
        }
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [target](const Entry& entry) {
            return !entry.removed && entry.target == target;
        }));
}

bool ActionManager::hasRunningActions() const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [](const Entry& entry) { return !entry.removed && !entry.paused; });
}

void ActionManager::pauseTarget(const Node* target) {
    for (Entry& entry : entries_) {
        if (entry.target == target) {
            entry.paused = true;
        }
    }
}

void ActionManager::resumeTarget(const Node* target) {
    for (Entry& entry : entries_) {
        if (entry.target == target) {
            entry.paused = false;
        }
    }
}

void ActionManager::update(float dt) {
    ticking_ = true;
    // Actions started by the steps land past this count and get their first step next tick.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (entries_[i].removed || entries_[i].paused) {
            continue;
        }
        RefPtr<Action> action = entries_[i].action;
        // The step may remove the target from its parent (RemoveSelf): keep it until the end.
        RefPtr<Node> target(entries_[i].target);
        // No redraw is asked for here: the node setters the step calls ask for it when they
        // change something, so a sequence that only waits keeps the screen idle.
        action->step(dt);
        // Re-read by index: the step may have added entries (and moved the vector).
        if (!entries_[i].removed && action->isDone()) {
            entries_[i].removed = true;
            action->stop();
        }
    }
    ticking_ = false;
    compact();
}

void ActionManager::compact() {
    if (ticking_) {
        return;
    }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const Entry& entry) { return entry.removed; }),
                   entries_.end());
}

} // namespace engine
