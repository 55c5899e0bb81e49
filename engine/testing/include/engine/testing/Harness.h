#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/AppIdentity.h"
#include "engine/RefPtr.h"
#include "engine/Vec2.h"

namespace engine {
class ApplicationDelegate;
class Node;
class Scene;
} // namespace engine

namespace engine::testing {

struct HarnessOptions {
    // A copy of this process's defaults: the engine's own until setDefaults() gives others
    // (a test main does, for every harness of its binary).
    HarnessOptions();

    // Resource root; "" looks it up as FileUtils::findResourceRoot does for `app`.
    std::string resourceRoot;
    // Output size in pixels.
    int frameWidth = 800;
    int frameHeight = 600;
    // Who the engine runs for: becomes AppIdentity::current() while the harness lives. Its
    // design size (the frame size when 0 × 0) is shown whole.
    AppIdentity app;
    // Keeps the temporary writable directory after the harness is gone (for looking at files).
    bool keepWritableDirectory = false;
    // False: stepped frames run the logic without drawing (long runs that only need the game's
    // state); screenshot() and runAfterNextDraw tasks still draw their frame.
    bool draw = true;

    // What HarnessOptions() copies from now on.
    static void setDefaults(const HarnessOptions& defaults);

private:
    struct EngineDefaults {};
    explicit HarnessOptions(EngineDefaults) {}
    static HarnessOptions& defaults();
};

// The engine, headless, for tests: an offscreen view of the options' frame and design size on
// a fixed clock of 1/60 s per frame, a fresh temporary writable directory, and input injected
// at design coordinates. Time moves only when the test steps it. One harness at a time; its
// destructor ends a started delegate (applicationWillTerminate, unless the delegate is gone)
// and tears down the director, textures, listeners and the key-value store, so the next test
// starts clean.
class Harness {
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    explicit Harness(HarnessOptions options = {});
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Runs the delegate's launch callback (the view already exists, so it keeps ours). Returns
    // what the callback returned. The first scene takes over with the next step.
    bool start(ApplicationDelegate& delegate);
    // Ends the started delegate now, as the application's end would: its
    // applicationWillTerminate runs with the engine still up. Once; the destructor does it
    // when the test has not. Frames may still be stepped afterwards.
    void terminate();
    // Runs `scene` (replacing the running one, without a transition) and steps one frame, so
    // that it is running when this returns.
    void runScene(Scene* scene);

    void stepFrames(int frames = 1);
    // Whole frames covering `seconds` (rounded to the nearest frame).
    void stepSeconds(double seconds);

    // Steps frames until `condition` holds, for work done on other threads (an HTTP answer):
    // between frames it waits a millisecond of real time so the worker can progress. Gives up
    // after `maxWallSeconds` of real time. Returns whether the condition came true.
    bool stepUntil(const std::function<bool()>& condition, double maxWallSeconds = 10.0);

    // Touches at design coordinates (origin bottom-left), as one finger. tap = press, one
    // frame, release.
    void tap(Vec2 location);
    void press(Vec2 location);
    void move(Vec2 location);
    void release(Vec2 location);
    void cancel();
    // Press at `from`, move in even steps over `seconds` (one per frame), release at `to`.
    void drag(Vec2 from, Vec2 to, double seconds);

    // Taps the middle of the node at `namePath` (as find() resolves it). False, and no touch,
    // when there is no such node.
    bool tapNode(const std::string& namePath);
    // The middle of a node's content box in world design units.
    static Vec2 centreOf(const Node* node);

    // A node by its path of names from the running scene ("main_layer/talk_bg"), or null.
    Node* find(const std::string& namePath) const;
    Scene* runningScene() const;
    const std::vector<RefPtr<Scene>>& sceneStack() const;

    // Draws the current frame and saves it as a PNG. False when it could not be written.
    bool screenshot(const std::string& pngPath);

    // The application going to the background and back, as the desktop loop reports it.
    void enterBackground();
    void enterForeground();

    // Ends with '/'; removed at destruction.
    const std::string& writablePath() const { return writablePath_; }
    // Frames stepped since the harness started (inside a frame: that frame's number, from 1).
    std::uint64_t frame() const { return frames_; }
    // Frames the director actually drew (idle frames draw nothing).
    std::uint64_t drawnFrames() const;

private:
    // The started delegate unless it has been terminated or destroyed.
    ApplicationDelegate* liveDelegate() const;

    HarnessOptions options_;
    AppIdentity previousIdentity_;
    std::string writablePath_;
    ApplicationDelegate* delegate_ = nullptr; // not owned; valid while delegateAlive_ holds
    std::weak_ptr<const void> delegateAlive_;
    std::uint64_t frames_ = 0;
    bool touching_ = false;
    Vec2 lastTouch_;
};

} // namespace engine::testing
