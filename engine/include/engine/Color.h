/*
 * Small colour values usable in constant expressions: a Color3B joined with an alpha gives a
 * Color4B, and rgb() drops that alpha again.
 */
#pragma once

#include <cstdint>

namespace engine {

// An opaque colour, 0-255 per channel.
struct Color3B {
    // Default construction gives white, not black.
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;

    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const Color3B&) const = default;

    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};

// A colour with alpha, 0-255 per channel.
struct Color4B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;

    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    // The alpha has no default, so a Color3B alone does not convert to a Color4B.
    constexpr Color4B(Color3B c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
    // Alpha counts: {0, 0, 0, 0} and {0, 0, 0, 255} differ, though their rgb() values are equal.
    constexpr bool operator==(const Color4B&) const = default;

    constexpr Color3B rgb() const { return {r, g, b}; }
};

} // namespace engine
