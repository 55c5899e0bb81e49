#pragma once

#include <initializer_list>
#include <vector>

#include "engine/ActionInterval.h"
#include "engine/RefPtr.h"

namespace engine {

// Runs actions at the same time; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    // Null arguments are skipped, so a list may end in nullptr.
    template <typename... Actions>
    static Spawn* create(Actions... actions) {
        return createWithVector({static_cast<Action*>(actions)...});
    }
    static Spawn* create(std::initializer_list<Action*> actions) {
        return createWithVector(std::vector<Action*>(actions));
    }
    // Null when the list holds no action or an action that never ends.
    static Spawn* createWithVector(const std::vector<Action*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Spawn() = default;

    std::vector<RefPtr<Action>> actions_;
    std::vector<bool> finished_;
};

} // namespace engine
