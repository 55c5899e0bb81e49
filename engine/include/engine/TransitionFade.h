#pragma once

#include "engine/Color.h"
#include "engine/RefPtr.h"
#include "engine/Scene.h"

namespace engine {

// A scene change through a colour (black by default): over the first half of the duration the
// outgoing scene fades to the colour, then the target fades in from it. When the duration has
// passed the fade puts the target in its own place on the scene stack, so the target is the
// running scene exactly one duration after the fade took over. Use it with push or replace.
//
// The target is entered when the fade starts (its actions run under the fade); the outgoing
// scene is exited, and cleaned up if the change asked for it, when the fade ends. Touches are
// off while it runs.
class TransitionFade : public Scene {
public:
    static TransitionFade* create(float seconds, Scene* target, const Color3B& color = Color3B{0, 0, 0});

    bool isTransition() const override { return true; }
    Scene* getTargetScene() const { return target_.get(); }
    Scene* getOutgoingScene() const { return outgoing_.get(); }
    float getDuration() const { return duration_; }
    // True once the fade has handed over to its target (which then takes over next frame).
    bool isFinished() const { return finished_; }

    // Set by the director when the fade takes over from `outgoing` (null for a first scene).
    void setOutgoingScene(Scene* outgoing, bool cleanupOutgoing);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const Transform& parentToWorld, uint8_t parentOpacity) override;

protected:
    TransitionFade() = default;
    bool initWithDuration(float seconds, Scene* target, const Color3B& color);

private:
    void finish();
    // The colour's alpha at the current time: 0 → 255 over the first half, 255 → 0 after.
    uint8_t overlayAlpha() const;

    RefPtr<Scene> target_;
    RefPtr<Scene> outgoing_;
    bool cleanupOutgoing_ = false;
    Color3B color_{0, 0, 0};
    float duration_ = 0.0f;
    double elapsed_ = 0.0;
    bool finished_ = false;
};

} // namespace engine
