/*
 * A plain value pair whose scaling applies one factor to both sides; equality compares the floats
 * exactly, so sizes that differ only by rounding are unequal.
 */
#pragma once

#include "engine/Vec2.h"

namespace engine {

// A width and height in design units.
struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}

    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr bool operator==(const Size&) const = default;

    constexpr Vec2 center() const { return {width / 2, height / 2}; }
};

} // namespace engine
