#include "engine/HitTest.h"

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/ScrollView.h"

namespace engine {

namespace {

bool holds(const Node* node, Vec2 worldPoint) {
    return node->containsWorldPoint(worldPoint) && !ScrollView::isClippedAway(node, worldPoint);
}

// Children are kept in draw order; a node draws its children of negative z-order before itself
// and the others after, so the top is met walking backwards.
Node* topmost(Node* node, Vec2 worldPoint) {
    if (!node->isVisible()) {
        return nullptr;
    }
    const std::vector<Node*>& children = node->getChildren();
    auto it = children.rbegin();
    for (; it != children.rend() && (*it)->getLocalZOrder() >= 0; ++it) {
        if (Node* hit = topmost(*it, worldPoint)) {
            return hit;
        }
    }
    if (holds(node, worldPoint)) {
        return node;
    }
    for (; it != children.rend(); ++it) {
        if (Node* hit = topmost(*it, worldPoint)) {
            return hit;
        }
    }
    return nullptr;
}

} // namespace

Node* nodeAt(Node* root, Vec2 worldPoint) {
    if (!root || !root->isVisibleInTree()) {
        return nullptr;
    }
    return topmost(root, worldPoint);
}

Button* buttonAt(Node* root, Vec2 worldPoint) {
    for (Node* node = nodeAt(root, worldPoint); node; node = node == root ? nullptr : node->getParent()) {
        if (auto* button = dynamic_cast<Button*>(node)) {
            return button->isEnabled() && button->isTouchEnabled() ? button : nullptr;
        }
    }
    return nullptr;
}

} // namespace engine
