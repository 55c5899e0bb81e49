#pragma once

#include <functional>

#include "engine/Vec2.h"

union SDL_Event;

namespace engine {

// Raises the engine's desktop input events (InputEvents.h) for the SDL events that carry them:
// the wheel, the keys, the right button and the mouse pointer's moves. `toDesign` maps a point
// in window coordinates to design units. Returns whether it raised one; the caller still
// handles `event` as it would (the left button and its drags are touches).
bool dispatchDesktopInput(const SDL_Event& event, const std::function<Vec2(int x, int y)>& toDesign);

} // namespace engine
