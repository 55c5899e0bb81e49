/*
 * Runs its actions side by side on one target and lasts as long as the longest of them. Starting
 * resets a finished flag per action, each update maps the shared progress onto every unfinished
 * action's own length, and stopping reaches just those still unfinished.
 */
#include "engine/Spawn.h"

#include <algorithm>

#include "engine/RepeatForever.h"

namespace engine {

// Null entries are skipped; a RepeatForever, or a list with nothing left in it, gives null.
Spawn* Spawn::createWithVector(const std::vector<Action*>& actions) {
    auto* spawn = new Spawn();
    float longest = 0.0f;
    for (Action* action : actions) {
        if (!action) {
            continue;
        }
        if (dynamic_cast<RepeatForever*>(action)) {
            delete spawn;
            return nullptr;
        }
        spawn->actions_.emplace_back(action);
        longest = std::max(longest, action->getDuration());
    }
    if (spawn->actions_.empty()) {
        delete spawn;
        return nullptr;
    }
    spawn->initWithDuration(longest);
    spawn->autorelease();
    return spawn;
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (auto& action : actions_) {
        action->startWithTarget(target);
    }
}

void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (i < finished_.size() && !finished_[i]) {
            finished_[i] = true;
            actions_[i]->stop();
        }
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    // At the end the stored duration is used as it is. For a 4 s spawn, t = 0.125 gives 0.5 s, so
    // a 1 s action is updated with 0.5.
    const double now = t >= 1.0f ? static_cast<double>(duration_) : static_cast<double>(t) * static_cast<double>(duration_);
    Node* target = target_;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) {
            continue;
        }
        Action* action = actions_[i].get();
        const double length = action->getDuration();
        if (t >= 1.0f || now + kTimeEpsilon >= length) {
            // Marked before the last update, so that a stop() made from inside it passes over this
            // action.
            finished_[i] = true;
            action->update(1.0f);
            if (target_ != target) {
                return; // stopped from inside
            }
            action->stop();
        } else {
            action->update(static_cast<float>(now / length));
        }
    }
}

} // namespace engine
