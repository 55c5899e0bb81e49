#pragma once

#include <functional>

#include "engine/Vec2.h"

union SDL_Event;

namespace engine {

// Raises the engine's wheel and key events (InputEvents.h) for the SDL events that carry them.
// `toDesign` maps a point in window coordinates to design units. Returns whether `event` was
// one of them; other events are left to the caller.
bool dispatchDesktopInput(const SDL_Event& event, const std::function<Vec2(int x, int y)>& toDesign);

} // namespace engine
