/*
 * Stores a box as a corner plus a size and derives its edges on each call, so changing either
 * field needs no other update. The point and overlap tests all read those edges and expect sizes
 * that are not negative: with a width below zero, no point counts as inside.
 */
#pragma once

#include <algorithm>

#include "engine/Size.h"
#include "engine/Vec2.h"

namespace engine {

// An axis-aligned rectangle: origin is the bottom-left corner.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMidX() const { return origin.x + size.width / 2; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidY() const { return origin.y + size.height / 2; }

    // Points on the edge count as inside.
    constexpr bool containsPoint(Vec2 p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    constexpr bool intersectsRect(const Rect& r) const {
        // Only a real gap separates two boxes, so boxes that merely share an edge intersect here
        // although intersection() returns zero size for them.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    // The overlap of two rectangles; empty (zero size) when they do not overlap.
    Rect intersection(const Rect& r) const {
        float x0 = std::max(getMinX(), r.getMinX());
        float y0 = std::max(getMinY(), r.getMinY());
        float x1 = std::min(getMaxX(), r.getMaxX());
        float y1 = std::min(getMaxY(), r.getMaxY());
        // Spans 0 to 2 and 5 to 8 give x0 = 5 and x1 = 2, which would otherwise yield width -3.
        if (x1 <= x0 || y1 <= y0) {
            return {x0, y0, 0, 0};
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    constexpr bool operator==(const Rect&) const = default;
};

} // namespace engine
