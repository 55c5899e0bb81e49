#include "engine/Director.h"

#include "engine/ActionManager.h"
#include "engine/AppIdentity.h"
#include "engine/AutoreleasePool.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Node.h"
#include "engine/RenderView.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/TextureCache.h"
#include "engine/TransitionFade.h"

namespace engine {

namespace {
bool gDirectorAlive = false;
} // namespace

// Owns the process-wide director; its destruction at exit is what isAlive() reports.
struct Director::Holder {
    Director director;
    Holder() {
        // The pool must outlive the director (purge drains it): statics die in reverse order.
        AutoreleasePool::current();
        gDirectorAlive = true;
    }
    ~Holder() {
        director.purge();
        gDirectorAlive = false;
    }
};

Director* Director::getInstance() {
    static Holder holder;
    return &holder.director;
}

bool Director::isAlive() { return gDirectorAlive; }

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()) {}

Director::~Director() = default;

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        logAssert(false, "runWithScene: scene should not be null");
        return;
    }
    if (!stack_.empty()) {
        logAssert(false, "runWithScene: a scene is already running; pushing instead");
    }
    pushScene(scene);
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        logAssert(false, "pushScene: scene should not be null");
        return;
    }
    ended_ = false;
    stack_.emplace_back(scene);
    setNextScene(scene, false);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        logAssert(false, "replaceScene: scene should not be null");
        return;
    }
    if (stack_.empty()) {
        runWithScene(scene);
        return;
    }
    stack_.back() = scene;
    setNextScene(scene, true);
}

void Director::popScene() {
    if (stack_.empty()) {
        logAssert(false, "popScene: the scene stack is empty");
        return;
    }
    stack_.pop_back();
    if (stack_.empty()) {
        end();
        return;
    }
    setNextScene(stack_.back().get(), true);
}

void Director::popToRootScene() {
    if (stack_.size() <= 1) {
        return;
    }
    // Scenes between the root and the top are not running: they are stopped before being
    // dropped, so that nothing of theirs fires while something else still holds them. The top
    // is exited and cleaned up when the root takes over.
    for (std::size_t i = 1; i + 1 < stack_.size(); ++i) {
        if (stack_[i] != runningScene_) {
            stack_[i]->cleanup();
        }
    }
    stack_.resize(1);
    setNextScene(stack_.front().get(), true);
}

void Director::setNextScene(Scene* scene, bool cleanupOutgoing) {
    nextScene_ = scene;
    cleanupOutgoing_ = cleanupOutgoing;
    dirty_ = true;
}

void Director::applyNextScene() {
    if (!nextScene_) {
        return;
    }
    RefPtr<Scene> next = std::move(nextScene_);
    nextScene_ = nullptr;
    RefPtr<Scene> outgoing = runningScene_;
    const bool cleanup = cleanupOutgoing_;
    cleanupOutgoing_ = false;

    eventDispatcher_->cancelAllTouches();
    // A fade that handed over in this frame but was overtaken by a later change (a timer firing
    // as it ended): it is done, and its target, already entered, is the scene being left.
    if (auto* done = dynamic_cast<TransitionFade*>(outgoing.get());
        done && done->isFinished() && done->getTargetScene() != next.get()) {
        if (done->isRunning()) {
            done->onExitTransitionDidStart();
            done->onExit();
        }
        done->cleanup();
        outgoing = done->getTargetScene();
    }
    if (outgoing && outgoing != next) {
        if (auto* fade = dynamic_cast<TransitionFade*>(next.get())) {
            // The fade shows the outgoing scene for its first half and exits it at the end.
            fade->setOutgoingScene(outgoing.get(), cleanup);
        } else {
            if (outgoing->isRunning()) {
                outgoing->onExitTransitionDidStart();
                outgoing->onExit();
            }
            if (cleanup) {
                outgoing->cleanup();
            }
        }
    }
    runningScene_ = next;
    // A fade's target is already running when the fade hands over to it.
    if (!next->isRunning()) {
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
    dirty_ = true;
    // The scene left behind is usually gone by the frame's end, and its pictures with it.
    sweepTextures_ = true;
}

void Director::end() { ended_ = true; }

void Director::tearDownScenes() {
    nextScene_ = nullptr;
    std::vector<RefPtr<Scene>> stack;
    stack.swap(stack_);
    if (RefPtr<Scene> running = std::move(runningScene_)) {
        runningScene_ = nullptr;
        if (running->isRunning()) {
            running->onExitTransitionDidStart();
            running->onExit();
        }
        running->cleanup();
    }
    for (auto& scene : stack) {
        scene->cleanup();
    }
    stack.clear();
    cleanupOutgoing_ = false;
}

void Director::purge() {
    // Touches in progress are dropped without callbacks: the game is being torn down.
    eventDispatcher_->removeAllEventListeners();
    eventDispatcher_->setTouchEnabled(true);
    tearDownScenes();
    setNotificationNode(nullptr);
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    eventDispatcher_->removeAllEventListeners();
    afterDraw_.clear();
    // Nodes released above may sit in the pool; let them go while the director still exists.
    AutoreleasePool::current().drain();
    ended_ = false;
    animating_ = true;
    dirty_ = true;
    sweepTextures_ = false;
    followUp_ = false;
    drawnFrames_ = 0;
    totalFrames_ = 0;
    totalTime_ = 0.0;
}

void Director::setNotificationNode(Node* node) {
    RefPtr<Node> old = notificationNode_;
    if (old == node) {
        return;
    }
    if (old && old->isRunning()) {
        old->onExitTransitionDidStart();
        old->onExit();
    }
    notificationNode_ = node;
    if (node && !node->isRunning()) {
        node->onEnter();
        node->onEnterTransitionDidFinish();
    }
    dirty_ = true;
}

void Director::setRenderView(std::unique_ptr<RenderView> view) {
    renderView_ = std::move(view);
    dirty_ = true;
}

Size Director::getVisibleSize() const {
    return renderView_ ? renderView_->getVisibleSize() : AppIdentity::current().designSize;
}

Vec2 Director::getVisibleOrigin() const {
    return renderView_ ? renderView_->getVisibleOrigin() : Vec2{};
}

Size Director::getWinSize() const {
    return renderView_ ? renderView_->getDesignResolutionSize() : AppIdentity::current().designSize;
}

void Director::startAnimation() {
    animating_ = true;
    dirty_ = true;
}

void Director::mainLoop(float dt) {
    if (!animating_) {
        return;
    }
    if (ended_) {
        if (runningScene_ || !stack_.empty()) {
            tearDownScenes();
            AutoreleasePool::current().drain();
        }
        return;
    }
    applyNextScene();

    MainThreadQueue::shared().drain();
    actionManager_->update(dt);
    scheduler_->update(dt);
    // A change asked for during the tick shows in this very frame.
    applyNextScene();

    ++totalFrames_;
    totalTime_ += static_cast<double>(dt);
    const bool draws = drawPending();
    if (draws) {
        drawScene();
        ++drawnFrames_;
    }
    followUp_ = draws;
    AutoreleasePool::current().drain();
    if (sweepTextures_) {
        sweepTextures_ = false;
        TextureCache::getInstance()->removeUnusedTextures();
    }
}

bool Director::drawPending() const {
    // With drawing off, a frame is still drawn for whoever waits to read its pixels.
    return dirty_ && renderView_ && !ended_ && (drawingEnabled_ || !afterDraw_.empty());
}

std::optional<double> Director::nextFrameDue() const {
    if (!animating_) {
        return std::nullopt;
    }
    const bool tearDown = ended_ && (runningScene_ || !stack_.empty());
    // A touch in progress keeps the frames coming: a scroll view times a drag by them.
    if (tearDown || nextScene_ || drawPending() || followUp_ || sweepTextures_ ||
        actionManager_->hasRunningActions() || eventDispatcher_->hasTouchInProgress() ||
        !MainThreadQueue::shared().empty()) {
        return 0.0;
    }
    return scheduler_->nextDue();
}

void Director::passIdleTime(double seconds) {
    if (seconds <= 0.0) {
        return;
    }
    scheduler_->passTime(seconds);
    totalTime_ += seconds;
}

void Director::drawScene() {
    if (!renderView_) {
        return;
    }
    Renderer& renderer = renderView_->getRenderer();
    renderer.beginFrame(Color4B{0, 0, 0, 255});
    if (runningScene_) {
        runningScene_->visit(renderer, Transform::identity(), 255);
    }
    if (notificationNode_) {
        notificationNode_->visit(renderer, Transform::identity(), 255);
    }
    renderer.endFrame();
    renderView_->present();
    // Cleared after drawing: a node that settles its layout while drawing must not keep every
    // later frame dirty.
    dirty_ = false;

    if (!afterDraw_.empty()) {
        std::vector<std::function<void()>> tasks;
        tasks.swap(afterDraw_);
        for (auto& task : tasks) {
            task();
        }
    }
}

void Director::runAfterNextDraw(std::function<void()> task) {
    if (task) {
        afterDraw_.push_back(std::move(task));
        dirty_ = true;
    }
}

} // namespace engine
