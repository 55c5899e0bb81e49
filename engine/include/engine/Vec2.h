/*
 * Plain value arithmetic on coordinate pairs: the binary operators return new values, while the
 * compound assignments change the left operand in place.
 */
#pragma once

#include <cmath>

namespace engine {

// A point or offset in design units (x to the right, y up).
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vec2 zero() { return {}; }

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    // Exact on both floats: a rounding difference makes two points unequal, though 0 and -0 match.
    constexpr bool operator==(const Vec2&) const = default;

    bool isZero() const { return x == 0.0f && y == 0.0f; }
    // Euclidean length: {3, 4} gives sqrt(9 + 16) = 5.
    float length() const { return std::sqrt(x * x + y * y); }
};

} // namespace engine
