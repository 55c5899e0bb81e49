/*
 * Runs the engine's process-wide singletons for a test, without a display or user input. The
 * constructor points them at the options' identity, resource root and view and at a new temporary
 * directory, and the destructor takes them down in a fixed order. In between, stepFrames() is
 * where the harness runs the director's main loop; the other stepping calls, runScene(), tap() and
 * drag() go through it. Touches go straight to the event dispatcher between frames, so their
 * effects on per-frame logic show at the next step.
 */
#include "engine/testing/Harness.h"

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/Application.h"
#include "engine/ApplicationDelegate.h"
#include "engine/AudioPlayer.h"
#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Node.h"
#include "engine/RenderView.h"
#include "engine/Scene.h"
#include "engine/TextureCache.h"

namespace engine::testing {

namespace {

constexpr int kTouchId = 0;

std::string makeTemporaryDirectory() {
    // mkdtemp overwrites the six X's in place, so it needs a mutable buffer, and `pattern` then
    // holds the real name. The empty string returned on failure later tells the destructor that
    // there is nothing to delete.
    std::string pattern = (std::filesystem::temp_directory_path() / "tm_harness_XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        log("Harness: no temporary directory");
        return {};
    }
    return pattern + "/";
}

} // namespace

HarnessOptions::HarnessOptions() : HarnessOptions(defaults()) {}

HarnessOptions& HarnessOptions::defaults() {
    // The tagged constructor is needed here: the default one copies defaults() and would re-enter
    // this static while it is still being initialised.
    static HarnessOptions options{EngineDefaults{}};
    return options;
}

void HarnessOptions::setDefaults(const HarnessOptions& options) { defaults() = options; }

Harness::Harness(HarnessOptions options) : options_(std::move(options)) {
    // Never a real display or sound card, whatever the environment says.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (!std::getenv("SDL_AUDIODRIVER")) {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log("Harness: SDL could not start: %s", SDL_GetError());
    }
    Application::setHeadless(true);
    // Saved before the next line overwrites it, so that the destructor can put it back. The new
    // identity is set before the resource root is looked up, because that lookup depends on the
    // app.
    previousIdentity_ = AppIdentity::current();
    AppIdentity::setCurrent(options_.app);

    FileUtils& files = FileUtils::getInstance();
    files.setResourceRoot(options_.resourceRoot.empty() ? FileUtils::findResourceRoot()
                                                        : options_.resourceRoot);
    files.setSearchPaths({});
    writablePath_ = makeTemporaryDirectory();
    files.setWritablePath(writablePath_);

    Director* director = Director::getInstance();
    director->purge();
    director->setAnimationInterval(kFrameSeconds);
    director->setDrawingEnabled(options_.draw);
    auto view = RenderView::createHeadless(options_.app.name, options_.frameWidth, options_.frameHeight);
    if (view) {
        const Size design = options_.app.designSize;
        if (design.width > 0 && design.height > 0) {
            view->setDesignResolutionSize(design.width, design.height, options_.app.resolutionPolicy);
        }
    } else {
        log("Harness: no headless view");
    }
    director->setRenderView(std::move(view));
}

Harness::~Harness() {
    // The order matters. The delegate ends first, while everything it may use is still up. The
    // queue is cleared after the HTTP client stops, which drops what the shutdown itself posted.
    // Textures are removed while the view still exists, and the writable directory is deleted only
    // after the key-value store is closed.
    terminate();
    Director* director = Director::getInstance();
    HttpClient::getInstance().shutdown();
    MainThreadQueue::shared().clear();
    director->purge();
    AutoreleasePool::current().drain();
    TextureCache::getInstance()->removeAllTextures();
    AudioPlayer::getInstance().shutdown();
    KeyValueStore::closeShared();
    director->setRenderView(nullptr);
    director->setDrawingEnabled(true);
    FileUtils::getInstance().setSearchPaths({});
    Application::setHeadless(false);
    AppIdentity::setCurrent(previousIdentity_);
    if (!writablePath_.empty() && !options_.keepWritableDirectory) {
        // The error_code overload reports a failed removal instead of throwing, which matters
        // inside a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(writablePath_, ignored);
    }
}

bool Harness::start(ApplicationDelegate& delegate) {
    // Registered before the launch callback runs and kept even if that returns false, so such a
    // delegate still gets applicationWillTerminate.
    delegate_ = &delegate;
    delegateAlive_ = delegate.lifetime();
    return delegate.applicationDidFinishLaunching();
}

void Harness::terminate() {
    // A delegate the test destroyed first has nothing left to end.
    if (ApplicationDelegate* delegate = liveDelegate()) {
        // Cleared before the callback, so a terminate() called from inside it finds no live
        // delegate and does not end it twice.
        delegate_ = nullptr;
        delegate->applicationWillTerminate();
    }
    delegate_ = nullptr;
    delegateAlive_.reset();
}

ApplicationDelegate* Harness::liveDelegate() const {
    return delegateAlive_.expired() ? nullptr : delegate_;
}

void Harness::runScene(Scene* scene) {
    Director* director = Director::getInstance();
    if (director->getSceneStack().empty()) {
        director->runWithScene(scene);
    } else {
        director->replaceScene(scene);
    }
    stepFrames(1);
}

void Harness::stepFrames(int frames) {
    Director* director = Director::getInstance();
    for (int i = 0; i < frames; ++i) {
        // Counted first, so that code running inside the frame sees its number.
        ++frames_;
        director->mainLoop(kFrameSeconds);
    }
}

void Harness::stepSeconds(double seconds) {
    // Rounding also absorbs float error: 1.0 s divided by the float 1/60 is about 59.999997, which
    // truncation would turn into 59 frames instead of 60. A span under half a frame, such as 0.005
    // s, steps nothing.
    stepFrames(static_cast<int>(std::lround(seconds / static_cast<double>(kFrameSeconds))));
}

bool Harness::stepUntil(const std::function<bool()>& condition, double maxWallSeconds) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration<double>(std::max(0.0, maxWallSeconds));
    // The condition is tested before the deadline, so it is checked at least once even with a zero
    // or negative limit, and no frame runs if it already holds. Game time can outrun real time
    // here, as each pass adds 1/60 s after a wait of about 1 ms.
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        stepFrames(1);
    }
    return true;
}

void Harness::tap(Vec2 location) {
    press(location);
    stepFrames(1);
    release(location);
}

void Harness::press(Vec2 location) {
    touching_ = true;
    lastTouch_ = location;
    Director::getInstance()->getEventDispatcher()->handleTouchBegan(kTouchId, location);
}

void Harness::move(Vec2 location) {
    lastTouch_ = location;
    Director::getInstance()->getEventDispatcher()->handleTouchMoved(kTouchId, location);
}

void Harness::release(Vec2 location) {
    touching_ = false;
    lastTouch_ = location;
    Director::getInstance()->getEventDispatcher()->handleTouchEnded(kTouchId, location);
}

void Harness::cancel() {
    touching_ = false;
    Director::getInstance()->getEventDispatcher()->handleTouchCancelled(kTouchId);
}

void Harness::drag(Vec2 from, Vec2 to, double seconds) {
    // At least one step, so a zero duration still moves. For 0.05 s there are 3 steps: from x = 0
    // to x = 30 the moves land on 10, 20 and 30, each after its own frame. The release follows the
    // last move with no frame between.
    const int steps = std::max(1, static_cast<int>(std::lround(seconds / static_cast<double>(kFrameSeconds))));
    press(from);
    for (int i = 1; i <= steps; ++i) {
        stepFrames(1);
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        move(from + (to - from) * t);
    }
    release(to);
}

Vec2 Harness::centreOf(const Node* node) {
    if (!node) {
        return {};
    }
    const Size size = node->getContentSize();
    return node->convertToWorldSpace(Vec2{size.width / 2, size.height / 2});
}

bool Harness::tapNode(const std::string& namePath) {
    Node* node = find(namePath);
    if (!node) {
        return false;
    }
    // The touch is sent by position, not to the node itself, so the dispatcher decides who
    // receives it.
    tap(centreOf(node));
    return true;
}

Node* Harness::find(const std::string& namePath) const {
    Scene* scene = runningScene();
    return scene ? scene->findByNamePath(namePath) : nullptr;
}

Scene* Harness::runningScene() const { return Director::getInstance()->getRunningScene(); }

const std::vector<RefPtr<Scene>>& Harness::sceneStack() const {
    return Director::getInstance()->getSceneStack();
}

bool Harness::screenshot(const std::string& pngPath) {
    Director* director = Director::getInstance();
    RenderView* view = director->getRenderView();
    if (!view) {
        return false;
    }
    // Drawn directly, outside mainLoop(), so the picture shows the current state even with drawing
    // switched off, and frame() does not advance.
    director->drawScene();
    SDL_Surface* pixels = view->capturePixels();
    if (!pixels) {
        log("Harness: could not read the frame");
        return false;
    }
    std::error_code ignored;
    const auto parent = std::filesystem::path(pngPath).parent_path();
    if (!parent.empty()) {
        // An error here is ignored because a missing directory makes the save below fail, and that
        // is logged.
        std::filesystem::create_directories(parent, ignored);
    }
    const bool ok = IMG_SavePNG(pixels, pngPath.c_str()) == 0;
    if (!ok) {
        log("Harness: could not write %s: %s", pngPath.c_str(), IMG_GetError());
    }
    SDL_FreeSurface(pixels);
    return ok;
}

void Harness::enterBackground() {
    // Touches are cancelled first, so the delegate is not told of the background with a finger
    // still down.
    Director::getInstance()->getEventDispatcher()->cancelAllTouches();
    touching_ = false;
    if (ApplicationDelegate* delegate = liveDelegate()) {
        delegate->applicationDidEnterBackground();
    }
}

void Harness::enterForeground() {
    if (ApplicationDelegate* delegate = liveDelegate()) {
        delegate->applicationWillEnterForeground();
    }
    // Idle frames draw nothing, so without this the first frame after the return might not be
    // drawn.
    Director::getInstance()->setNeedsRedraw();
}

std::uint64_t Harness::drawnFrames() const { return Director::getInstance()->getDrawnFrameCount(); }

} // namespace engine::testing
