#pragma once

#include <initializer_list>
#include <vector>

#include "engine/ActionInterval.h"
#include "engine/RefPtr.h"

namespace engine {

// Runs actions one after the other. Time left over when one ends goes to the next, and
// instant actions that fall due in a step all run in that step, in order.
class Sequence : public ActionInterval {
public:
    // Null arguments are skipped, so a list may end in nullptr.
    template <typename... Actions>
    static Sequence* create(Actions... actions) {
        return createWithVector({static_cast<Action*>(actions)...});
    }
    static Sequence* create(std::initializer_list<Action*> actions) {
        return createWithVector(std::vector<Action*>(actions));
    }
    // Null when the list holds no action or an action that never ends.
    static Sequence* createWithVector(const std::vector<Action*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Sequence() = default;

    std::vector<RefPtr<Action>> actions_;
    std::vector<double> starts_;
    std::size_t current_ = 0;
    bool currentStarted_ = false;
};

} // namespace engine
