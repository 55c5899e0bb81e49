#include "engine/Application.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/ApplicationDelegate.h"
#include "engine/AudioPlayer.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/RenderView.h"
#include "engine/WindowPlacement.h"
#include "sdl/DesktopInput.h"
#include "sdl/DisplayFaults.h"
#include "sdl/SystemLogs.h"
#include "sdl/WindowRenderView.h"

namespace engine {

namespace {

constexpr int kMouseTouchId = 0;
// The longest an idle loop sleeps in one wait, whatever its timers say.
constexpr double kLongestSleepSeconds = 3600.0;
// The frame of an application that names no design size.
constexpr Size kDefaultFrameSize{800.0f, 600.0f};

struct AppState {
    bool headless = false;
    Size frameSize = kDefaultFrameSize;
    ContextAttributes attributes;
    bool quitRequested = false;
    int exitCode = 0;
};

AppState& state() {
    static AppState s;
    return s;
}

// The event that wakes a loop asleep in SDL's wait when work is posted to the main thread.
Uint32 wakeEventType() {
    static const Uint32 type = [] {
        const Uint32 registered = SDL_RegisterEvents(1);
        return registered == std::numeric_limits<Uint32>::max() ? Uint32{SDL_USEREVENT} : registered;
    }();
    return type;
}

// The window a windowed run opens: the last run's (when it is remembered), on the displays
// there are now, or the first run's. None without a display to place it on.
std::optional<WindowPlacement> openingPlacement(const AppIdentity& app, bool remembered) {
    const std::vector<DesktopRect> displays = WindowRenderView::usableDisplayAreas();
    if (displays.empty()) {
        return std::nullopt;
    }
    const Size design = app.designSize.width > 0 && app.designSize.height > 0 ? app.designSize
                                                                               : kDefaultFrameSize;
    if (std::optional<WindowPlacement> saved =
            remembered ? WindowPlacement::load(KeyValueStore::shared()) : std::nullopt) {
        // Bounded by whichever display it lands on.
        const Size minimum = WindowPlacement::minimumSize(design, app.minimumWindowScale, {});
        return WindowPlacement::restore(*saved, displays, minimum,
                                        WindowRenderView::largestDisplayedSize());
    }
    const Size minimum =
        WindowPlacement::minimumSize(design, app.minimumWindowScale, displays.front());
    return WindowPlacement::firstRun(design, app.preferredWindowScale, minimum, displays.front());
}

} // namespace

// One run of the desktop loop: input translation and the background / foreground state.
struct Application::Loop {
    ApplicationDelegate& delegate;
    Director* director = Director::getInstance();
    bool inBackground = false;
    bool mouseDown = false;
    // SDL finger ids are 64-bit; the dispatcher numbers touches with small ints (0 is the mouse).
    std::unordered_map<SDL_FingerID, int> fingers;
    int nextFingerId = 1;
    // Windowed runs keep the window's placement in the store as it changes.
    bool rememberWindow = false;
    std::optional<WindowPlacement> remembered;
    // While nothing needs a frame, wait for input or the next timer instead of every tick.
    bool sleepWhenIdle = false;
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    // When the next frame is due; the last one ran a step before (or at a restart after a stall).
    Uint64 nextTick = 0;

    explicit Loop(ApplicationDelegate& d) : delegate(d) {}

    Uint64 toCounter(double seconds) const {
        return static_cast<Uint64>(seconds * static_cast<double>(frequency));
    }
    double toSeconds(Uint64 counter) const {
        return static_cast<double>(counter) / static_cast<double>(frequency);
    }

    // When the next frame is due: the next tick while the director has work for it, else its
    // next timer (none: nothing is scheduled), or the end of the run (`runForLeft` seconds from
    // the last tick; negative: none). Whether the loop is idle, asleep past the next tick.
    std::optional<Uint64> nextFrameAt(Uint64 stepTicks, double runForLeft, bool& idle) const {
        idle = false;
        if (!sleepWhenIdle || !director->isAnimating()) {
            return nextTick;
        }
        std::optional<double> wait = director->nextFrameDue();
        if (wait && *wait <= 0.0) {
            return nextTick;
        }
        idle = true;
        if (runForLeft >= 0.0) {
            wait = std::min(wait.value_or(runForLeft), runForLeft);
        }
        if (!wait) {
            return std::nullopt;
        }
        const Uint64 lastTick = nextTick - stepTicks;
        return std::max(nextTick, lastTick + toCounter(std::min(*wait, kLongestSleepSeconds)));
    }

    // Handles input until the next frame is due. Time slept past the tick while idle counts
    // for the director's timers; returns it in seconds.
    double waitForFrame(float step, double runForLeft) {
        const Uint64 stepTicks = toCounter(static_cast<double>(step));
        double slept = 0.0;
        SDL_Event event;
        for (;;) {
            bool idle = false;
            const std::optional<Uint64> due = nextFrameAt(stepTicks, runForLeft, idle);
            const Uint64 now = SDL_GetPerformanceCounter();
            if (due && now >= *due) {
                break;
            }
            int timeout = -1;
            if (inBackground && !director->isAnimating()) {
                // While in the background nothing ticks: wait for input alone.
                timeout = 100;
            } else if (due) {
                timeout = static_cast<int>(std::max(1.0, std::ceil(toSeconds(*due - now) * 1000.0)));
            }
            const bool got = SDL_WaitEventTimeout(&event, timeout) != 0;
            if (idle) {
                // Counted before the input is handled: a timer it schedules starts from now.
                const Uint64 woke = SDL_GetPerformanceCounter();
                if (woke > nextTick) {
                    const double seconds = toSeconds(woke - nextTick);
                    director->passIdleTime(seconds);
                    slept += seconds;
                    runForLeft = runForLeft >= 0.0 ? std::max(0.0, runForLeft - seconds) : runForLeft;
                    nextTick = woke;
                }
            }
            if (got) {
                handle(event);
            }
            if (state().quitRequested) {
                break;
            }
        }
        while (SDL_PollEvent(&event)) {
            handle(event);
        }
        nextTick += stepTicks;
        // After a stall (a debugger, a suspended laptop) start afresh instead of racing.
        const Uint64 now = SDL_GetPerformanceCounter();
        if (now > nextTick + 5 * stepTicks) {
            nextTick = now + stepTicks;
        }
        return slept;
    }

    WindowRenderView* windowView() const {
        return dynamic_cast<WindowRenderView*>(director->getRenderView());
    }

    // Written when it changes; the store is flushed when the run ends (or the display is lost).
    void rememberPlacement() {
        WindowRenderView* view = rememberWindow ? windowView() : nullptr;
        if (!view) {
            return;
        }
        const WindowPlacement placement = view->placement();
        if (placement != remembered) {
            placement.save(KeyValueStore::shared());
            remembered = placement;
        }
    }

    // Window coordinates (SDL's points) to design units, through the view's letterbox.
    Vec2 toDesign(int windowX, int windowY) const {
        const auto x = static_cast<float>(windowX);
        const auto y = static_cast<float>(windowY);
        RenderView* view = director->getRenderView();
        if (!view) {
            return {x, y};
        }
        float scaleX = 1.0f;
        float scaleY = 1.0f;
        if (SDL_Window* window = view->getWindow()) {
            int w = 0;
            int h = 0;
            SDL_GetWindowSize(window, &w, &h);
            Size frame = view->getFrameSize();
            if (w > 0 && h > 0) {
                scaleX = frame.width / static_cast<float>(w);
                scaleY = frame.height / static_cast<float>(h);
            }
        }
        return view->convertToDesign(Vec2{x * scaleX, y * scaleY});
    }

    Vec2 fingerToDesign(float nx, float ny) const {
        RenderView* view = director->getRenderView();
        if (!view) {
            return {nx, ny};
        }
        Size frame = view->getFrameSize();
        return view->convertToDesign(Vec2{nx * frame.width, ny * frame.height});
    }

    void enterBackground() {
        if (inBackground) {
            return;
        }
        inBackground = true;
        mouseDown = false;
        director->getEventDispatcher()->cancelAllTouches();
        delegate.applicationDidEnterBackground();
    }

    void enterForeground() {
        if (!inBackground) {
            return;
        }
        inBackground = false;
        delegate.applicationWillEnterForeground();
        director->setNeedsRedraw();
    }

    void handle(const SDL_Event& event) {
        // The wheel, keys, right button and pointer moves, as engine events of their own.
        dispatchDesktopInput(event, [this](int x, int y) { return toDesign(x, y); });
        EventDispatcher* dispatcher = director->getEventDispatcher();
        switch (event.type) {
        case SDL_QUIT:
            Application::quit(0);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
                mouseDown = true;
                dispatcher->handleTouchBegan(kMouseTouchId, toDesign(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouseDown && event.motion.which != SDL_TOUCH_MOUSEID) {
                dispatcher->handleTouchMoved(kMouseTouchId, toDesign(event.motion.x, event.motion.y));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (mouseDown && event.button.which != SDL_TOUCH_MOUSEID &&
                event.button.button == SDL_BUTTON_LEFT) {
                mouseDown = false;
                dispatcher->handleTouchEnded(kMouseTouchId, toDesign(event.button.x, event.button.y));
            }
            break;
        case SDL_FINGERDOWN: {
            int id = nextFingerId++;
            if (nextFingerId <= 0) {
                nextFingerId = 1;
            }
            fingers[event.tfinger.fingerId] = id;
            dispatcher->handleTouchBegan(id, fingerToDesign(event.tfinger.x, event.tfinger.y));
            break;
        }
        case SDL_FINGERMOTION: {
            auto it = fingers.find(event.tfinger.fingerId);
            if (it != fingers.end()) {
                dispatcher->handleTouchMoved(it->second,
                                             fingerToDesign(event.tfinger.x, event.tfinger.y));
            }
            break;
        }
        case SDL_FINGERUP: {
            auto it = fingers.find(event.tfinger.fingerId);
            if (it != fingers.end()) {
                int id = it->second;
                fingers.erase(it);
                dispatcher->handleTouchEnded(id, fingerToDesign(event.tfinger.x, event.tfinger.y));
            }
            break;
        }
        case SDL_WINDOWEVENT:
            handleWindow(event.window);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            enterBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            enterForeground();
            break;
        default:
            break;
        }
    }

    void handleWindow(const SDL_WindowEvent& window) {
        switch (window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (WindowRenderView* view = windowView();
                view && !view->keepWithinBounds(window.data1, window.data2)) {
                // Sized back; the frame follows at the event that brings.
                break;
            }
            if (RenderView* view = director->getRenderView()) {
                int w = window.data1;
                int h = window.data2;
                if (SDL_Window* sdlWindow = view->getWindow()) {
                    // The frame is in output pixels, which differ from points on dense screens.
                    if (SDL_Renderer* renderer = SDL_GetRenderer(sdlWindow)) {
                        SDL_GetRendererOutputSize(renderer, &w, &h);
                    }
                }
                view->setFrameSize(w, h);
                director->setNeedsRedraw();
            }
            rememberPlacement();
            break;
        case SDL_WINDOWEVENT_MOVED:
            rememberPlacement();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            enterForeground();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            // In the background the loop draws nothing, but an uncovered window still needs
            // its picture back.
            if (director->isAnimating()) {
                director->setNeedsRedraw();
            } else {
                director->drawScene();
            }
            break;
        default:
            break;
        }
    }
};

void Application::quit(int exitCode) {
    state().quitRequested = true;
    state().exitCode = exitCode;
}

bool Application::hasDisplay() {
    routeSystemLogs();
    installDisplayFaultHandlers();
    const bool wasStarted = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!wasStarted && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("Application: no video: %s", SDL_GetError());
        return false;
    }
    // Without a window system SDL falls back to drivers that draw nowhere.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool display = driver && SDL_strcmp(driver, "offscreen") != 0 &&
                         SDL_strcmp(driver, "dummy") != 0 && SDL_GetNumVideoDisplays() > 0;
    if (!display) {
        log("Application: no display (video driver %s)", driver ? driver : "none");
    }
    if (!wasStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    return display;
}

bool Application::isHeadless() { return state().headless; }
void Application::setHeadless(bool headless) { state().headless = headless; }
Size Application::getFrameSize() { return state().frameSize; }
ContextAttributes Application::getContextAttributes() { return state().attributes; }

int Application::run(ApplicationDelegate& delegate, const ApplicationOptions& options) {
    routeSystemLogs();
    AppState& app = state();
    app.headless = options.headless;
    app.quitRequested = false;
    app.exitCode = 0;
    const Size design = options.app.designSize;
    if (options.frameWidth > 0 && options.frameHeight > 0) {
        app.frameSize = {static_cast<float>(options.frameWidth),
                         static_cast<float>(options.frameHeight)};
    } else {
        app.frameSize = design.width > 0 && design.height > 0 ? design : kDefaultFrameSize;
    }
    AppIdentity::setCurrent(options.app);
    app.attributes = delegate.contextAttributes();

    if (options.headless) {
        // No display in headless runs, whatever the environment says.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    } else {
        installDisplayFaultHandlers();
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        log("Application: SDL could not start: %s", SDL_GetError());
        return 1;
    }

    if (!options.headless) {
        // SDL_PushEvent may be called from any thread; the loop needs no more than the wake.
        MainThreadQueue::shared().setWakeUp([type = wakeEventType()] {
            SDL_Event wake{};
            wake.type = type;
            SDL_PushEvent(&wake);
        });
    }

    FileUtils& files = FileUtils::getInstance();
    files.setResourceRoot(FileUtils::findResourceRoot(options.resourceRoot));
    // "" forgets an earlier choice: the default then follows this run's identity.
    files.setWritablePath(options.writablePath);

    const bool placeWindow = !options.headless && (options.frameWidth <= 0 || options.frameHeight <= 0);
    if (placeWindow) {
        if (std::optional<WindowPlacement> placement =
                openingPlacement(options.app, options.rememberWindow)) {
            app.frameSize = {static_cast<float>(placement->bounds.width),
                             static_cast<float>(placement->bounds.height)};
            WindowRenderView::setNextPlacement(placement);
        }
    }

    Director* director = Director::getInstance();
    Loop loop(delegate);
    int exitCode = 0;
    if (!delegate.applicationDidFinishLaunching()) {
        log("Application: launch failed");
        exitCode = 1;
    } else if (!director->getRenderView()) {
        log("Application: the launch made no render view");
        exitCode = 1;
    } else {
        if (WindowRenderView* view = loop.windowView()) {
            watchDisplayFaults(view->getWindow(), kExitDisplayLost);
            loop.rememberWindow = placeWindow && options.rememberWindow;
            loop.rememberPlacement();
        }
        // A hook sees every frame (a script player counts them): a run with one ticks on.
        loop.sleepWhenIdle = !options.headless && !options.onFrame;
        loop.nextTick = SDL_GetPerformanceCounter();
        std::uint64_t frame = 0;
        double gameTime = 0.0;

        while (!app.quitRequested && !director->isEnded()) {
            if (options.runForSeconds > 0.0 && gameTime + 1e-9 >= options.runForSeconds) {
                break;
            }
            // The interval may change at run time (the game sets it at launch).
            const float step = std::max(1e-3f, director->getAnimationInterval());
            if (!options.headless) {
                const double runForLeft =
                    options.runForSeconds > 0.0 ? options.runForSeconds - gameTime : -1.0;
                gameTime += loop.waitForFrame(step, runForLeft);
            } else {
                // SDL turns SIGTERM and SIGINT into SDL_QUIT: a headless run ends cleanly on them,
                // with the store flushed below. It reads no other event.
                SDL_PumpEvents();
                if (SDL_HasEvent(SDL_QUIT)) {
                    Application::quit(0);
                }
            }
            if (options.onFrame) {
                options.onFrame(frame);
            }
            if (app.quitRequested) {
                break;
            }
            director->mainLoop(step);
            gameTime += static_cast<double>(step);
            ++frame;
        }
        exitCode = app.exitCode;
        loop.rememberPlacement();
    }
    WindowRenderView::setNextPlacement(std::nullopt);
    // Still inside a running engine: the game lets go of what must not outlive it.
    delegate.applicationWillTerminate();

    // Tear down in dependency order: nothing may call back into destroyed scenes.
    HttpClient::getInstance().shutdown();
    MainThreadQueue::shared().clear();
    director->purge();
    AudioPlayer::getInstance().shutdown();
    KeyValueStore::closeShared();
    director->setRenderView(nullptr);
    endDisplayFaultWatch();
    MainThreadQueue::shared().setWakeUp(nullptr);
    SDL_Quit();
    return exitCode;
}

} // namespace engine
