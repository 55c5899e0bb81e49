#pragma once

#include "engine/Ref.h"

namespace engine {

class Node;

// Something that changes a node over time, run by the action manager.
//
// Contract: startWithTarget() once before the first step; step(dt) per frame; update(t) with
// t in [0, 1] sets the state at that fraction of the duration; isDone() after the last step;
// stop() when finished or removed. Time comparisons allow a small epsilon, so that 60 steps of
// 1/60 s reach one second.
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;
    // Slack on time comparisons, far below one frame.
    static constexpr double kTimeEpsilon = 1e-4;

    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual void step(float dt) = 0;
    virtual void update(float t) = 0;
    virtual bool isDone() const = 0;
    // Seconds from start to end; 0 for instant actions.
    virtual float getDuration() const { return 0.0f; }

    Node* getTarget() const { return target_; } // not owned; null once stopped
    Node* getOriginalTarget() const { return originalTarget_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    Action() = default;

    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;

private:
    int tag_ = kInvalidTag;
};

} // namespace engine
