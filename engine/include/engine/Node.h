#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Rect.h"
#include "engine/Ref.h"
#include "engine/Size.h"
#include "engine/Transform.h"
#include "engine/Vec2.h"

namespace engine {

class Action;
class Renderer;
class Scene;
class Touch;

// The base of everything in the scene graph.
//
// Reference semantics: `create()` returns an autoreleased node; a parent retains its children;
// anyone else who wants a node to outlive its parent (a cache) retains it too.
//
// Geometry: local coordinates have their origin at the bottom-left of the content box. The
// node's position places its anchor point (a fraction of the content size) in the parent,
// unless the ignore-anchor setting is on, in which case it places the bottom-left corner.
// Scale is applied about the anchor point.
//
// Life cycle: a node is "running" while it is in the tree of the running scene (or of the
// director's notification node). Actions, scheduled callbacks and touch listeners of a node
// that is not running are paused. Removing a node with cleanup stops its actions and scheduled
// callbacks for good; its listeners stay registered (paused) until the node is destroyed, so a
// cached node carries its own touch handling to its next parent.
class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    // Second phase of creation; returns false when the node cannot be built.
    virtual bool init();

    // Children, kept in draw order: by local z-order, then by order of arrival.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual void addChild(Node* child, int localZOrder, int tag);
    const std::vector<Node*>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; } // not owned
    // The first child with this name, or null.
    Node* getChildByName(const std::string& name) const;
    Node* getChildByTag(int tag) const;
    // Follows a path of child names separated by '/' ("main_layer/talk_bg"); null if any step
    // is missing.
    Node* findByNamePath(const std::string& path) const;

    // Detaches from the parent. With cleanup, stops the subtree's actions and scheduled
    // callbacks. Safe to call from inside this node's own callbacks.
    void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);

    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }

    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2{x, position_.y}); }
    void setPositionY(float y) { setPosition(Vec2{position_.x, y}); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    // Fractions of the content size: (0, 0) bottom-left, (0.5, 0.5) middle.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const;
    // When on, the position places the bottom-left corner whatever the anchor point.
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setContentSize(const Size& size);
    virtual const Size& getContentSize() const { return contentSize_; }

    virtual void setScale(float scale);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    void setScale(float scaleX, float scaleY);
    // The x scale (the uniform scale when both are equal).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    virtual void setVisible(bool visible);
    bool isVisible() const { return visible_; }
    // True when this node and every ancestor are visible.
    bool isVisibleInTree() const;

    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    // Own opacity times the parent's displayed opacity when the parent cascades.
    uint8_t getDisplayedOpacity() const;
    // When on, this node's displayed opacity multiplies into its children's.
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }

    // The tint applied by subclasses that draw textures or text.
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }

    // Mirrors the content horizontally; drawn by the subclasses that have an image.
    virtual void setFlippedX(bool flipped);
    bool isFlippedX() const { return flippedX_; }

    // The content box in the parent's coordinates.
    Rect getBoundingBox() const;
    Transform getNodeToParentTransform() const;
    Transform getNodeToWorldTransform() const;
    Transform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The touch's location in this node's coordinates.
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // True when a world point lies inside the content box; never for an empty box.
    bool containsWorldPoint(const Vec2& worldPoint) const;

    // Called when the node joins / leaves the running tree. Overrides must call the base.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops the subtree's actions and scheduled callbacks.
    virtual void cleanup();
    // The scene this node belongs to, or null.
    Scene* getScene() const;

    // Actions run on the director's action manager; the node is their target.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // Per-frame update(dt) while running.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);
    // A named callback every `interval` seconds (every frame when 0). Re-scheduling a key
    // replaces its callback and interval.
    void schedule(std::function<void(float)> callback, const std::string& key, float interval = 0);
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    // The full form: after `delay`, every `interval` seconds, `repeat` more times after the
    // first call (Scheduler::kRepeatForever for no end).
    void schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    // A named callback once, after `delay` seconds.
    void scheduleOnce(std::function<void(float)> callback, const std::string& key, float delay);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    // Computes this node's transform and opacity, then draws children with z < 0, itself and
    // children with z >= 0. Invisible nodes skip their whole subtree, and so do nodes inside a
    // scroll view whose box lies wholly outside its view (an empty box is always visited).
    // Drawing code may remove nodes, this one included: a node removed while its parent draws
    // lives until the end of the frame.
    virtual void visit(Renderer& renderer, const Transform& parentToWorld, uint8_t parentOpacity);
    // Draws this node's own content (not its children). `nodeToWorld` maps local coordinates
    // to world design units.
    virtual void draw(Renderer& renderer, const Transform& nodeToWorld, uint8_t displayedOpacity);

    // Tells the director that the next frame must be drawn. Every setter that changes what is
    // on screen calls it.
    static void markDirty();

protected:
    Node();
    ~Node() override;

    // Keeps children in (z-order, arrival) order after a child's z-order changed.
    void sortChildren();

    // The world rectangle that nodes must touch to be visited (a scroll view's view while it
    // draws its content), or null for no limit. Returns the one it replaces.
    static const Rect* exchangeVisitCullRect(const Rect* world);

private:
    void insertChild(Node* child, int localZOrder);
    void detachChild(std::size_t index, bool cleanup);

    std::string name_;
    int tag_ = kInvalidTag;
    Node* parent_ = nullptr; // not owned
    std::vector<Node*> children_; // retained
    std::uint32_t childrenVersion_ = 0; // changes whenever children_ does
    int drawingChildren_ = 0;           // visits of this node now walking children_
    int localZOrder_ = 0;
    std::uint64_t orderOfArrival_ = 0;

    Vec2 position_;
    Vec2 anchorPoint_;
    bool ignoreAnchor_ = false;
    Size contentSize_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    bool cascadeOpacity_ = false;
    Color3B color_;
    bool flippedX_ = false;
    bool running_ = false;
    bool updateScheduled_ = false;
};

} // namespace engine
