/*
 * Keeps a tree of retained children with their geometry and looks, and draws it. addChild()
 * retains, links and enters a child; detachChild() exits, unlinks and releases it. The child list
 * stays sorted by z order and then by arrival, and childrenVersion_ tells a walk in progress that
 * the list has changed. visit() carries transform and opacity down the tree and calls draw()
 * between the children below z order 0 and the rest. Actions and timers live in the director's
 * managers, paused while the node isn't running.
 */
#include "engine/Node.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/ActionManager.h"
#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/EventDispatcher.h"
#include "engine/RefPtr.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Touch.h"

namespace engine {

namespace {

// Shared by all nodes, so a later arrival has the larger number whatever its parent.
std::uint64_t gNextArrival = 1;
// See Node::exchangeVisitCullRect; main thread only, like every walk of the tree.
const Rect* gVisitCull = nullptr;

// Null when no director is alive, so that a node outliving it skips its managers.
Director* liveDirector() { return Director::isAlive() ? Director::getInstance() : nullptr; }

// Compares z order only: upper_bound then puts a new child after its equals, which is right for
// the latest arrival.
bool drawsBefore(const Node* a, const Node* b) {
    if (a->getLocalZOrder() != b->getLocalZOrder()) {
        return a->getLocalZOrder() < b->getLocalZOrder();
    }
    return false;
}

} // namespace

Node* Node::create() {
    auto* node = new Node();
    // The node isn't in the pool yet, so a failed init() can delete it outright.
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

Node::Node() = default;

Node::~Node() {
    for (Node* child : children_) {
        // A child retained elsewhere outlives this node, so its link is cut before the release.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    if (Director* director = liveDirector()) {
        // The scheduler holds bare pointers to its targets, so the entries for this node must be
        // marked removed before its memory goes.
        director->getActionManager()->removeAllActionsFromTarget(this);
        director->getScheduler()->unscheduleAllForTarget(this);
        director->getEventDispatcher()->removeEventListenersForTarget(this);
    }
}

bool Node::init() { return true; }

void Node::markDirty() {
    if (Director* director = liveDirector()) {
        director->setNeedsRedraw();
    }
}

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

// Leaves the tree unchanged when the child is null, already has a parent, or is this node or one
// of its ancestors.
void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        return;
    }
    if (child->parent_) {
        logAssert(false, "child already added to another node");
        return;
    }
    for (const Node* node = this; node; node = node->parent_) {
        if (node == child) {
            // A node inside its own subtree would make every tree walk loop forever.
            logAssert(false, "a node cannot be added below itself");
            return;
        }
    }
    child->retain();
    child->parent_ = this;
    insertChild(child, localZOrder);
    markDirty();
    // Under a running node the child enters at once, already linked so that its callbacks can
    // reach the parent. Otherwise it waits for this node's onEnter().
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// The name is set first, so onEnter() can read it; it stays changed even when the add is refused.
void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) {
        child->setName(name);
    }
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child) {
        child->setTag(tag);
    }
    addChild(child, localZOrder);
}

// Needs a sorted list, and the z order set before the search. Into z orders 0, 0, 1 a new 0 goes
// at index 2.
void Node::insertChild(Node* child, int localZOrder) {
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = gNextArrival++;
    auto at = std::upper_bound(children_.begin(), children_.end(), child, drawsBefore);
    children_.insert(at, child);
    ++childrenVersion_;
}

// Needed when a child already in the list changes its z order. With A and B at 1, a C moved from 0
// to 1 gets a new arrival number and ends up last: A, B, C.
void Node::sortChildren() {
    ++childrenVersion_;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_) {
            return a->localZOrder_ < b->localZOrder_;
        }
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
}

// Searches direct children only; when names repeat, the first in drawing order wins.
Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_) {
        if (child->name_ == name) {
            return child;
        }
    }
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_) {
        if (child->tag_ == tag) {
            return child;
        }
    }
    return nullptr;
}

// Goes down one child name per part and skips empty parts, so "/a//b" equals "a/b". For "a/b" the
// slash is at 1: "a" is looked up, start becomes 2, and "b" ends the loop. A missing name gives
// null, and so does a path without names, which would end on this node itself.
Node* Node::findByNamePath(const std::string& path) const {
    const Node* node = this;
    std::size_t start = 0;
    while (node && start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!part.empty()) {
            node = node->getChildByName(part);
        }
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return node == this ? nullptr : const_cast<Node*>(node);
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) {
        parent_->removeChild(this, cleanup);
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) {
        return;
    }
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) {
        return;
    }
    detachChild(static_cast<std::size_t>(it - children_.begin()), cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    removeChild(getChildByName(name), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) { removeChild(getChildByTag(tag), cleanup); }

void Node::detachChild(std::size_t index, bool cleanup) {
    // Keep the child alive through its exit callbacks, which may run arbitrary game code.
    RefPtr<Node> child(children_[index]);
    if (running_ && child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup the subtree keeps its actions and timers, paused by the exit, for a later
    // return to the tree.
    if (cleanup) {
        child->cleanup();
    }
    // The exit callbacks may have reordered or removed children: look the child up again.
    auto it = std::find(children_.begin(), children_.end(), child.get());
    // If a callback has already removed the child, that call also released it, and a second
    // release here would be one too many.
    if (it != children_.end()) {
        children_.erase(it);
        ++childrenVersion_;
        child->parent_ = nullptr;
        if (drawingChildren_ > 0) {
            // Removed while this node draws its children: the child may be the one drawing
            // (or one of its ancestors is), so it lives until the frame's pool is drained.
            child->autorelease();
        } else {
            child->release();
        }
    }
    markDirty();
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Exit callbacks may change the list, so its size is read anew each round.
    while (!children_.empty()) {
        detachChild(children_.size() - 1, cleanup);
    }
}

void Node::setLocalZOrder(int z) {
    if (z == localZOrder_) {
        return;
    }
    localZOrder_ = z;
    orderOfArrival_ = gNextArrival++;
    if (parent_) {
        parent_->sortChildren();
    }
    markDirty();
}

void Node::setPosition(const Vec2& position) {
    // An equal value returns early, here as in the other setters, so that repeating a state asks
    // for no redraw.
    if (position == position_) {
        return;
    }
    position_ = position;
    markDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (anchor == anchorPoint_) {
        return;
    }
    anchorPoint_ = anchor;
    markDirty();
}

// The anchor is a fraction of the content size: (0.5, 0.5) of 200 x 100 gives (100, 50).
Vec2 Node::getAnchorPointInPoints() const {
    return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (ignore == ignoreAnchor_) {
        return;
    }
    ignoreAnchor_ = ignore;
    markDirty();
}

void Node::setContentSize(const Size& size) {
    if (size == contentSize_) {
        return;
    }
    contentSize_ = size;
    markDirty();
}

void Node::setScale(float scale) { setScale(scale, scale); }

void Node::setScale(float scaleX, float scaleY) {
    setScaleX(scaleX);
    setScaleY(scaleY);
}

void Node::setScaleX(float scaleX) {
    if (scaleX == scaleX_) {
        return;
    }
    scaleX_ = scaleX;
    markDirty();
}

void Node::setScaleY(float scaleY) {
    if (scaleY == scaleY_) {
        return;
    }
    scaleY_ = scaleY;
    markDirty();
}

void Node::setVisible(bool visible) {
    if (visible == visible_) {
        return;
    }
    visible_ = visible;
    markDirty();
}

bool Node::isVisibleInTree() const {
    for (const Node* node = this; node; node = node->parent_) {
        if (!node->visible_) {
            return false;
        }
    }
    return true;
}

void Node::setOpacity(uint8_t opacity) {
    if (opacity == opacity_) {
        return;
    }
    opacity_ = opacity;
    markDirty();
}

// Multiplies opacities up the tree until a parent that doesn't cascade. An opacity of 128 under a
// cascading 128 gives 128 * 128 / 255 = 64, rounded down. visit() does the same sum on the way
// down, so the two must change together.
uint8_t Node::getDisplayedOpacity() const {
    if (!parent_ || !parent_->cascadeOpacity_) {
        return opacity_;
    }
    return static_cast<uint8_t>(opacity_ * parent_->getDisplayedOpacity() / 255);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (enabled == cascadeOpacity_) {
        return;
    }
    cascadeOpacity_ = enabled;
    markDirty();
}

void Node::setColor(const Color3B& color) {
    if (color == color_) {
        return;
    }
    color_ = color;
    markDirty();
}

void Node::setFlippedX(bool flipped) {
    if (flipped == flippedX_) {
        return;
    }
    flippedX_ = flipped;
    markDirty();
}

Transform Node::getNodeToParentTransform() const {
    Vec2 anchor = getAnchorPointInPoints();
    // Scale happens about the anchor point; the position places the anchor, or the
    // bottom-left corner when the anchor is ignored for positioning.
    float tx = position_.x - scaleX_ * anchor.x;
    float ty = position_.y - scaleY_ * anchor.y;
    if (ignoreAnchor_) {
        tx += anchor.x;
        ty += anchor.y;
    }
    return {scaleX_, scaleY_, tx, ty};
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect{0, 0, contentSize_.width, contentSize_.height});
}

Transform Node::getNodeToWorldTransform() const {
    Transform t = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) {
        // The right-hand side applies first, so each further ancestor goes on the left, as in
        // visit().
        t = p->getNodeToParentTransform() * t;
    }
    return t;
}

Transform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2{};
}

// A node without area is never hit. The point is brought into the node's own space, so the scale
// and position of its ancestors count too.
bool Node::containsWorldPoint(const Vec2& worldPoint) const {
    const Size& size = getContentSize();
    return size.width > 0.0f && size.height > 0.0f &&
           Rect{0, 0, size.width, size.height}.containsPoint(convertToNodeSpace(worldPoint));
}


void Node::onEnter() {
    // Set before the children enter: a child that a callback adds now is missing from the copy
    // below, and addChild() enters it instead.
    running_ = true;
    if (Director* director = liveDirector()) {
        director->getScheduler()->resumeTarget(this);
        director->getActionManager()->resumeTarget(this);
    }
    // A retained copy: a child's onEnter may add or remove siblings.
    std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (auto& child : children) {
        // An earlier sibling's callback may have removed this child, or removed and added it
        // again, and then it is already running.
        if (child->parent_ == this && !child->running_) {
            child->onEnter();
        }
    }
}

void Node::onEnterTransitionDidFinish() {
    std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (auto& child : children) {
        if (child->parent_ == this) {
            child->onEnterTransitionDidFinish();
        }
    }
}

void Node::onExitTransitionDidStart() {
    std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (auto& child : children) {
        if (child->parent_ == this) {
            child->onExitTransitionDidStart();
        }
    }
}

void Node::onExit() {
    // Cleared before the children exit, so that a child added by an exit callback isn't entered.
    running_ = false;
    if (Director* director = liveDirector()) {
        director->getScheduler()->pauseTarget(this);
        director->getActionManager()->pauseTarget(this);
    }
    std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (auto& child : children) {
        if (child->parent_ == this && child->running_) {
            child->onExit();
        }
    }
}

// Goes further than onExit(), which only pauses: actions and timers of the whole subtree are
// dropped, and a later onEnter() doesn't bring them back.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    std::vector<RefPtr<Node>> children(children_.begin(), children_.end());
    for (auto& child : children) {
        child->cleanup();
    }
}

// Null unless the topmost ancestor, or this node when it has no parent, is a Scene.
Scene* Node::getScene() const {
    const Node* node = this;
    while (node->parent_) {
        node = node->parent_;
    }
    return dynamic_cast<Scene*>(const_cast<Node*>(node));
}

Action* Node::runAction(Action* action) {
    if (!action) {
        return nullptr;
    }
    if (Director* director = liveDirector()) {
        // Added paused while the node isn't running; onEnter() resumes it.
        director->getActionManager()->addAction(action, this, !running_);
    }
    return action;
}

void Node::stopAllActions() {
    if (Director* director = liveDirector()) {
        director->getActionManager()->removeAllActionsFromTarget(this);
    }
}

void Node::stopAction(Action* action) {
    if (Director* director = liveDirector()) {
        director->getActionManager()->removeAction(action);
    }
}

void Node::stopActionByTag(int tag) {
    if (Director* director = liveDirector()) {
        director->getActionManager()->removeActionByTag(tag, this);
    }
}

Action* Node::getActionByTag(int tag) const {
    Director* director = liveDirector();
    return director ? director->getActionManager()->getActionByTag(tag, this) : nullptr;
}

std::size_t Node::getNumberOfRunningActions() const {
    Director* director = liveDirector();
    return director ? director->getActionManager()->getNumberOfRunningActionsInTarget(this) : 0;
}

// A repeated call adds no second entry: the scheduler keeps one live entry per node and only sets
// its paused flag.
void Node::scheduleUpdate() {
    if (Director* director = liveDirector()) {
        director->getScheduler()->scheduleUpdate(this, !running_);
    }
}

void Node::unscheduleUpdate() {
    if (Director* director = liveDirector()) {
        director->getScheduler()->unscheduleUpdate(this);
    }
}

void Node::update(float) {}

// Replaces a timer this node already has under the key, and counts from zero. An empty callback is
// ignored and leaves the old timer in place.
void Node::schedule(std::function<void(float)> callback, const std::string& key, float interval) {
    if (Director* director = liveDirector()) {
        director->getScheduler()->schedule(std::move(callback), this, key, interval,
                                           Scheduler::kRepeatForever, 0.0f, !running_);
    }
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    schedule(std::move(callback), key, interval);
}

// repeat counts the calls after the first, so 2 gives three calls. The first comes after delay, or
// after interval when delay is 0; the others follow at each interval.
void Node::schedule(std::function<void(float)> callback, float interval, unsigned repeat,
                    float delay, const std::string& key) {
    if (Director* director = liveDirector()) {
        director->getScheduler()->schedule(std::move(callback), this, key, interval, repeat, delay,
                                           !running_);
    }
}

void Node::scheduleOnce(std::function<void(float)> callback, const std::string& key, float delay) {
    if (Director* director = liveDirector()) {
        // Repeat 0 means a single call, after delay or at the first tick that reaches the timer
        // when delay is 0. The scheduler marks the timer removed before calling, so the callback
        // may schedule the same key again.
        director->getScheduler()->schedule(std::move(callback), this, key, 0.0f, 0, delay,
                                           !running_);
    }
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    scheduleOnce(std::move(callback), key, delay);
}

void Node::unschedule(const std::string& key) {
    if (Director* director = liveDirector()) {
        director->getScheduler()->unschedule(key, this);
    }
}

bool Node::isScheduled(const std::string& key) const {
    Director* director = liveDirector();
    return director && director->getScheduler()->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    if (Director* director = liveDirector()) {
        director->getScheduler()->unscheduleAllForTarget(this);
    }
}

void Node::visit(Renderer& renderer, const Transform& parentToWorld, uint8_t parentOpacity) {
    if (!visible_) {
        return;
    }
    Transform toWorld = parentToWorld * getNodeToParentTransform();
    // A node with a size that lies outside the cull rectangle is skipped with its whole subtree,
    // even children reaching beyond its bounds. A node without a size has no bounds to test, so
    // its children are walked.
    if (gVisitCull && contentSize_.width > 0.0f && contentSize_.height > 0.0f &&
        !toWorld.apply(Rect{0, 0, contentSize_.width, contentSize_.height})
             .intersectsRect(*gVisitCull)) {
        return;
    }
    uint8_t displayed = static_cast<uint8_t>(opacity_ * parentOpacity / 255);
    // What the children inherit: this node's displayed opacity when it cascades, else full.
    uint8_t inherited = cascadeOpacity_ ? displayed : 255;
    // The list itself is walked, not a copy: a child drawing may add or remove children here
    // (itself included), and then the walk goes on after the child it has just drawn, or in
    // its place when it left. Removed children stay alive to the frame's end (detachChild).
    ++drawingChildren_;
    bool drawn = false;
    std::size_t i = 0;
    while (i < children_.size()) {
        Node* child = children_[i];
        // This node draws just before its first child of z order 0 or more: with children at -1, 0
        // and 2 it comes second. The continue checks the list again at the same index, as draw()
        // may have changed it.
        if (!drawn && child->localZOrder_ >= 0) {
            drawn = true;
            draw(renderer, toWorld, displayed);
            continue;
        }
        const std::uint32_t version = childrenVersion_;
        child->visit(renderer, toWorld, inherited);
        // An unchanged version spares the search. Otherwise, say B of A, B, C was drawn at i = 1:
        // if A left, B is now at 0 and i stays 1, which is C. If B itself left, i also stays 1,
        // where C has moved.
        if (version == childrenVersion_) {
            ++i;
            continue;
        }
        auto at = std::find(children_.begin(), children_.end(), child);
        if (at != children_.end()) {
            i = static_cast<std::size_t>(at - children_.begin()) + 1;
        }
    }
    // No child had a z order of 0 or more, or there are no children.
    if (!drawn) {
        draw(renderer, toWorld, displayed);
    }
    // Must match the increment: a return in between would make detachChild() defer its releases
    // from then on.
    --drawingChildren_;
}

// Only the pointer is kept, so the rectangle must outlive the visits made under it. Putting the
// returned one back afterwards lets uses nest; null turns culling off.
const Rect* Node::exchangeVisitCullRect(const Rect* world) {
    const Rect* previous = gVisitCull;
    gVisitCull = world;
    return previous;
}

void Node::draw(Renderer&, const Transform&, uint8_t) {}

} // namespace engine
