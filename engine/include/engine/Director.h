#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/RefPtr.h"
#include "engine/Size.h"
#include "engine/Vec2.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Node;
class RenderView;
class Scene;
class Scheduler;

// The scene manager and the frame loop's heart. Main thread only.
//
// Scene changes (run, push, replace, pop) are queued: the next scene takes over at the start
// of the next frame, or at the end of the current frame's tick when the change was asked for
// during that tick (main-thread tasks, actions, timers), so the frame drawn already shows it.
class Director {
public:
    static Director* getInstance();
    // False once the process-wide director has been destroyed at exit (nodes outliving it
    // skip their bookkeeping).
    static bool isAlive();

    // Scene stack. The first element is the root, the last the top.
    void runWithScene(Scene* scene);
    void pushScene(Scene* scene);
    // Replaces the top scene; the outgoing scene is cleaned up.
    void replaceScene(Scene* scene);
    // Pops the top scene (cleaned up); ends the application when the stack empties.
    void popScene();
    void popToRootScene();

    Scene* getRunningScene() const { return runningScene_.get(); }
    Scene* getNextScene() const { return nextScene_.get(); }
    const std::vector<RefPtr<Scene>>& getSceneStack() const { return stack_; }
    // The stack itself, for scene operations built on top of the director (the game's pops
    // with a transition). Pair every edit with setNextScene() so the change reaches the screen.
    std::vector<RefPtr<Scene>>& sceneStackForCustomOperations() { return stack_; }
    // Makes `scene` take over at the next frame. With cleanupOutgoing, the scene it replaces
    // has its actions and scheduled callbacks stopped.
    void setNextScene(Scene* scene, bool cleanupOutgoing);
    bool isSendCleanupToScene() const { return cleanupOutgoing_; }

    // Asks the main loop to stop: the scenes are torn down at the next frame.
    void end();
    bool isEnded() const { return ended_; }
    // Tears every scene, the notification node, listeners, actions and timers down now. The
    // render view stays. Safe to call more than once; the director can run again afterwards.
    void purge();

    // A node drawn above the running scene that survives scene changes and is asked first for
    // touches. Retained.
    void setNotificationNode(Node* node);
    Node* getNotificationNode() const { return notificationNode_.get(); }

    RenderView* getRenderView() const { return renderView_.get(); }
    // Installs (or, with null, destroys) the render view.
    void setRenderView(std::unique_ptr<RenderView> view);
    // The visible part of the design area (while no view exists, the current AppIdentity's
    // design size).
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Size getWinSize() const;

    void setAnimationInterval(float seconds) { animationInterval_ = seconds; }
    float getAnimationInterval() const { return animationInterval_; }
    void setDisplayStats(bool show) { displayStats_ = show; }
    bool isDisplayStats() const { return displayStats_; }
    // While stopped, mainLoop does nothing (the host keeps polling input).
    void stopAnimation() { animating_ = false; }
    void startAnimation();
    bool isAnimating() const { return animating_; }

    // One frame: start the next scene, run main-thread tasks, tick the scheduler (updates,
    // timers, actions), draw if anything changed, drain the autorelease pool.
    void mainLoop(float dt);
    // How long a main loop may sleep before its next frame has work, in seconds from the last
    // tick: 0 while the next frame has something to do (a redraw, a scene change, an action,
    // a touch in progress, a main-thread task, a texture sweep, a timer due, the frame after
    // one that drew), the time to the scheduler's earliest timer while only timers wait, and
    // none while nothing is scheduled or the animation is stopped (then only input or a posted
    // task makes work). Per-frame updates never keep a loop awake (see Scheduler).
    std::optional<double> nextFrameDue() const;
    // Time a loop slept without ticking because nothing needed a frame. The timers count it,
    // so they fire on the clock however long the loop slept; actions and updates do not (none
    // ran meanwhile, and an action started by the input that woke the loop starts from its
    // beginning). Part of the total time.
    void passIdleTime(double seconds);
    // Draws the current frame now, dirty or not (screenshots).
    void drawScene();
    // Runs `task` on the main thread right after the next frame is drawn (and makes sure there
    // is one). Screen captures read the pixels there.
    void runAfterNextDraw(std::function<void()> task);

    // Off: mainLoop ticks without drawing, except the frame a runAfterNextDraw task waits
    // for (tests that only need the logic). On by default; drawScene() always draws.
    void setDrawingEnabled(bool enabled) { drawingEnabled_ = enabled; }
    bool isDrawingEnabled() const { return drawingEnabled_; }
    // At the end of this frame, once the nodes let go during it are gone, the pictures nothing
    // uses leave the texture cache. Scene changes ask for it; so does closing a large overlay.
    void removeUnusedTexturesAtFrameEnd() { sweepTextures_ = true; }

    // The next frame must be drawn.
    void setNeedsRedraw() { dirty_ = true; }
    bool needsRedraw() const { return dirty_; }
    // Frames actually drawn by mainLoop since start (idle frames are skipped).
    std::uint64_t getDrawnFrameCount() const { return drawnFrames_; }
    std::uint64_t getTotalFrames() const { return totalFrames_; }
    // Seconds of game time since start: the ticks and the idle time a loop slept through.
    double getTotalTime() const { return totalTime_; }

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }

private:
    struct Holder;
    Director();
    ~Director();
    void applyNextScene();
    void tearDownScenes();
    // Whether a frame now would draw.
    bool drawPending() const;

    std::vector<RefPtr<Scene>> stack_;
    RefPtr<Scene> runningScene_;
    RefPtr<Scene> nextScene_;
    RefPtr<Node> notificationNode_;
    bool cleanupOutgoing_ = false;
    bool ended_ = false;

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;
    std::unique_ptr<RenderView> renderView_;

    float animationInterval_ = 1.0f / 60.0f;
    bool displayStats_ = false;
    bool animating_ = true;
    bool dirty_ = true;
    bool drawingEnabled_ = true;
    bool sweepTextures_ = false;
    // A drawn frame is followed by one more, so that per-frame callbacks see what its changes
    // led to (a scene that took over at the end of the tick).
    bool followUp_ = false;
    std::uint64_t drawnFrames_ = 0;
    std::uint64_t totalFrames_ = 0;
    double totalTime_ = 0.0;
    std::vector<std::function<void()>> afterDraw_;
};

} // namespace engine
