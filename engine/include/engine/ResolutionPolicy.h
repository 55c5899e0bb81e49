#pragma once

namespace engine {

// How the design area maps onto the frame.
enum class ResolutionPolicy {
    // The whole design area stays visible, scaled by one factor, with bars on the spare sides.
    ShowAll,
};

} // namespace engine
