#pragma once

namespace engine {

class RenderView;

// Full screen for a desktop window: the desktop's own resolution, without a change of video
// mode; the design area is letterboxed in it as in a window of any size. A headless view has
// no screen: it is never full screen and asking for it changes nothing. Main thread only.

bool isFullScreen(const RenderView& view);
// True when the window is in the asked state afterwards. A headless view, or a system that
// refuses the switch, gives false and a log line, and the window stays as it was.
bool setFullScreen(RenderView& view, bool fullScreen);
// Switches to the other state; false as setFullScreen.
bool toggleFullScreen(RenderView& view);

} // namespace engine
