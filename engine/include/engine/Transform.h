#pragma once

#include "engine/Rect.h"
#include "engine/Vec2.h"

namespace engine {

// An axis-aligned affine map (scale, then translate): the only kind the scene graph needs,
// since nodes are never rotated. A negative scale mirrors.
struct Transform {
    float sx = 1.0f;
    float sy = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;

    static constexpr Transform identity() { return {}; }

    constexpr Vec2 apply(Vec2 p) const { return {p.x * sx + tx, p.y * sy + ty}; }
    // The image of a rectangle, normalised so that its size is never negative.
    Rect apply(const Rect& r) const {
        Vec2 a = apply(r.origin);
        Vec2 b = apply(Vec2{r.getMaxX(), r.getMaxY()});
        float x0 = a.x < b.x ? a.x : b.x;
        float y0 = a.y < b.y ? a.y : b.y;
        float w = a.x < b.x ? b.x - a.x : a.x - b.x;
        float h = a.y < b.y ? b.y - a.y : a.y - b.y;
        return {x0, y0, w, h};
    }
    // this ∘ inner: first inner, then this.
    constexpr Transform operator*(const Transform& inner) const {
        return {sx * inner.sx, sy * inner.sy, sx * inner.tx + tx, sy * inner.ty + ty};
    }
    Transform inverse() const {
        float ix = sx != 0.0f ? 1.0f / sx : 0.0f;
        float iy = sy != 0.0f ? 1.0f / sy : 0.0f;
        return {ix, iy, -tx * ix, -ty * iy};
    }
    constexpr bool operator==(const Transform&) const = default;
};

} // namespace engine
