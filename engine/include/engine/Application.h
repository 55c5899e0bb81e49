#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/AppIdentity.h"
#include "engine/RenderView.h"
#include "engine/Size.h"

namespace engine {

class ApplicationDelegate;

struct ApplicationOptions {
    // Who is running: becomes AppIdentity::current() for the run.
    AppIdentity app;
    // No display: the offscreen view and a fixed clock that advances one frame interval per
    // frame, as fast as the machine goes.
    bool headless = false;
    // Stop after this much game time; 0 runs until the window is closed or the director ends.
    double runForSeconds = 0.0;
    // Called at the start of every frame with the frame's number (0 first), once the input
    // since the last frame is handled, before the director's tick. Script players drive the game from here. A windowed run with
    // a hook ticks at every interval, idle or not, so the hook sees every frame; one without
    // sleeps while nothing needs a frame.
    std::function<void(std::uint64_t frame)> onFrame;
    // The frame size the view should have, in pixels; 0 × 0 means the design size of `app`, or
    // the engine's default frame without one (the window is then fitted to the display).
    int frameWidth = 0;
    int frameHeight = 0;
    // The resource root ("" looks it up: FileUtils::findResourceRoot for `app`).
    std::string resourceRoot;
    // The writable directory ("" takes the default for `app`).
    std::string writablePath;
    // A windowed run without a frame size opens where the last one left its window and keeps
    // the window's placement in the key-value store as it changes.
    bool rememberWindow = false;
};

// The desktop main loop over SDL. Input becomes touches in design coordinates, window changes
// reach the render view, minimise and focus become background and foreground, and the
// director ticks on a fixed step of the animation interval. Between ticks the loop sleeps in
// SDL's event wait. While nothing needs a frame (Director::nextFrameDue: no redraw, action,
// touch, scene change or posted task) a windowed loop without an onFrame hook sleeps on, until
// input, a task posted to the main thread (the post wakes it) or the scheduler's next timer,
// so an idle game costs about nothing. The time it slept counts for the timers only
// (Director::passIdleTime): a timer fires on the clock, and an action started by the input
// that woke the loop starts from its beginning. Headless runs never sleep: their clock is the
// fixed step. When the loop ends the delegate hears applicationWillTerminate before the engine
// shuts down.
//
// A windowed run without a frame size in its options opens at the identity's preferred scale
// or, when it remembers the window, where the last run left it (size, place and full screen,
// kept in the key-value store), moved onto the displays there are now. A window destroyed under the
// game ends the run as a close does; a display lost under it ends the process at once with
// kExitDisplayLost, the store flushed. What SDL and the sound library would print goes to the
// log.
class Application {
public:
    // The exit status of a process whose display was lost under a windowed run.
    static constexpr int kExitDisplayLost = 3;

    // Runs until quit; returns the process exit code (1 when launching fails).
    int run(ApplicationDelegate& delegate, const ApplicationOptions& options = {});

    // True when SDL finds a window system to open a window on (not merely its offscreen or
    // dummy stand-ins). Desktop hosts ask before a windowed run.
    static bool hasDisplay();

    // Ends run() after the current frame with this exit code.
    static void quit(int exitCode = 0);

    // True when the view must be offscreen: inside a headless run() and in the test harness.
    static bool isHeadless();
    static void setHeadless(bool headless);
    // The frame size asked for by the options. Delegates pass it to RenderView::createWindow /
    // createHeadless.
    static Size getFrameSize();
    // What the delegate asked for before launch.
    static ContextAttributes getContextAttributes();

private:
    struct Loop;
};

} // namespace engine
