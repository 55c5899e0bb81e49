#pragma once

#include <functional>

namespace engine {
class Button;
}

// How the game's buttons act: on the release of a touch that began on the button (a touch
// dragged off, taken over by a scroll or cancelled does nothing), after the SELECT effect.
namespace ButtonActions {

// The few buttons that act without the SELECT effect say so.
enum class Sound { Select, Silent };

// Makes `button` run `action` on a release, with the SELECT effect first unless `sound` is
// Silent. `accepts`, when set, is asked at each release: false drops it without a sound.
// Replaces the button's touch callback; a null button is left alone.
void onRelease(engine::Button* button, std::function<void()> action, Sound sound = Sound::Select,
               std::function<bool()> accepts = {});

} // namespace ButtonActions
