#pragma once

#include <optional>
#include <vector>

#include "engine/Size.h"

namespace engine {

class KeyValueStore;

// A rectangle of the desktop in window coordinates (points, origin top-left): a display's
// area or a window's.
struct DesktopRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const DesktopRect&) const = default;
};

// Where the desktop window is, how big, and whether it fills its display. The desktop loop
// keeps it in the key-value store and brings it back at the next start, onto the displays
// there are then.
struct WindowPlacement {
    // The window when it is not full screen.
    DesktopRect bounds;
    bool fullscreen = false;

    bool operator==(const WindowPlacement&) const = default;

    // The placement the last run saved; none in a store without one (or with no size).
    static std::optional<WindowPlacement> load(const KeyValueStore& store);
    // Writes it without flushing (the store is flushed when the run ends).
    void save(KeyValueStore& store) const;

    // The smallest window: the design area at `minimumScale` output pixels per design unit,
    // no larger than `display`. 0 × 0 when the scale is 0 (no minimum).
    static Size minimumSize(Size design, float minimumScale, const DesktopRect& display);
    // The first window: the design area at `preferredScale` (1 when 0) centred on `display`,
    // or the largest of its shape that fits the display with room for a title bar, but never
    // below `minimum`.
    static WindowPlacement firstRun(Size design, float preferredScale, Size minimum,
                                    const DesktopRect& display);
    // `saved` on the displays there are now: on the one it overlaps most (the first when it
    // overlaps none), no larger than that display or `maximum`, no smaller than `minimum` where
    // the display has room, and wholly on it. No displays: `saved` as it is, sizes bounded.
    static WindowPlacement restore(const WindowPlacement& saved,
                                   const std::vector<DesktopRect>& displays, Size minimum,
                                   Size maximum);
};

} // namespace engine
