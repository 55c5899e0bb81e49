#pragma once

#include "engine/Scene.h"

// The two scene-stack operations the game adds to the engine's director: leaving the top
// scene, or every scene above the root, through a transition such as engine::TransitionFade.
//
//   CustomDirector::popSceneWithTransition<engine::TransitionFade>(0.5f);
//
// Leaving the last scene ends the application. Main thread only.
class CustomDirector {
public:
    template <typename Transition>
    static void popSceneWithTransition(float duration)
    {
        if (engine::Scene* target = removeTop(false)) {
            show(Transition::create(duration, target), target);
        }
    }

    template <typename Transition>
    static void popToRootSceneWithTransition(float duration)
    {
        if (engine::Scene* target = removeTop(true)) {
            show(Transition::create(duration, target), target);
        }
    }

    CustomDirector() = delete;

private:
    // Takes the top scene (and, with toRoot, every scene above the root) off the stack; the
    // running scene stays on screen as the outgoing one. Returns the scene to show, or null
    // when nothing is running or the stack is now empty (the application then ends).
    static engine::Scene* removeTop(bool toRoot);
    // Puts `transition` in the new top's place and makes it the next scene, cleaning up the
    // outgoing one (without a transition, `target` itself).
    static void show(engine::Scene* transition, engine::Scene* target);
};
