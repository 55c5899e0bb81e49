#include "engine/Sequence.h"

#include <limits>

#include "engine/RepeatForever.h"

namespace engine {

Sequence* Sequence::createWithVector(const std::vector<Action*>& actions) {
    auto* sequence = new Sequence();
    double total = 0.0;
    for (Action* action : actions) {
        if (!action) {
            continue;
        }
        if (dynamic_cast<RepeatForever*>(action)) {
            // It would never hand over to the next action.
            delete sequence;
            return nullptr;
        }
        sequence->actions_.emplace_back(action);
        sequence->starts_.push_back(total);
        total += static_cast<double>(action->getDuration());
    }
    if (sequence->actions_.empty()) {
        delete sequence;
        return nullptr;
    }
    sequence->initWithDuration(static_cast<float>(total));
    sequence->autorelease();
    return sequence;
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    if (currentStarted_ && current_ < actions_.size()) {
        actions_[current_]->stop();
    }
    currentStarted_ = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    // Time-based, so that the time left over when one action ends goes to the next and every
    // instant action that falls due in this step runs in it, in order.
    const double now = t >= 1.0f ? static_cast<double>(duration_) : static_cast<double>(t) * static_cast<double>(duration_);
    Node* target = target_;
    while (current_ < actions_.size()) {
        Action* action = actions_[current_].get();
        if (!currentStarted_) {
            action->startWithTarget(target);
            currentStarted_ = true;
        }
        const double start = starts_[current_];
        const double length = action->getDuration();
        const bool finishes = t >= 1.0f || now + kTimeEpsilon >= start + length;
        if (!finishes) {
            action->update(length > 0.0 ? static_cast<float>((now - start) / length) : 1.0f);
            return;
        }
        action->update(1.0f);
        if (target_ != target || !currentStarted_) {
            // The action stopped this sequence (a RemoveSelf with cleanup, say).
            return;
        }
        action->stop();
        ++current_;
        currentStarted_ = false;
    }
}

} // namespace engine
