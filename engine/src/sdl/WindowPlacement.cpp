/*
 * Stores the window's bounds and full-screen flag between runs, and computes bounds that suit the
 * displays, with plain arithmetic and no window calls. Loading and saving share one set of keys. A
 * first placement is centred on one display, while a saved one is refitted to the displays present
 * now; both take a minimum size of the kind computed here. Sizes are settled before positions,
 * since centring and clamping depend on the final width and height.
 */
#include "engine/WindowPlacement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/KeyValueStore.h"
#include "engine/RenderView.h"

namespace engine {

namespace {

constexpr const char* kX = "window.x";
constexpr const char* kY = "window.y";
constexpr const char* kWidth = "window.width";
constexpr const char* kHeight = "window.height";
constexpr const char* kFullscreen = "window.fullscreen";

// Rounds to the nearest point, halves away from zero: 2.5 gives 3.
int toPoints(float value) { return static_cast<int>(std::lround(value)); }

// The area two rectangles share, in square points.
std::int64_t overlap(const DesktopRect& a, const DesktopRect& b) {
    const int left = std::max(a.x, b.x);
    const int right = std::min(a.x + a.width, b.x + b.width);
    const int top = std::max(a.y, b.y);
    const int bottom = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that merely touch along an edge share nothing.
    if (right <= left || bottom <= top) {
        return 0;
    }
    // Both sides are widened before the multiplication, so a large area cannot overflow int.
    return std::int64_t{right - left} * std::int64_t{bottom - top};
}

// `value` within [low, high]; `low` wins when the range is empty.
int clampToRange(int value, int low, int high) { return std::max(low, std::min(value, high)); }

} // namespace

// A size is required and must be positive, or there is no placement at all. A missing position
// falls back to 0, 0 and a missing full-screen flag to false.
std::optional<WindowPlacement> WindowPlacement::load(const KeyValueStore& store) {
    if (!store.hasKey(kWidth) || !store.hasKey(kHeight)) {
        return std::nullopt;
    }
    WindowPlacement placement;
    placement.bounds = {store.getInt(kX, 0), store.getInt(kY, 0), store.getInt(kWidth, 0),
                        store.getInt(kHeight, 0)};
    placement.fullscreen = store.getBool(kFullscreen, false);
    if (placement.bounds.width <= 0 || placement.bounds.height <= 0) {
        return std::nullopt;
    }
    return placement;
}

void WindowPlacement::save(KeyValueStore& store) const {
    store.setInt(kX, bounds.x);
    store.setInt(kY, bounds.y);
    store.setInt(kWidth, bounds.width);
    store.setInt(kHeight, bounds.height);
    store.setBool(kFullscreen, fullscreen);
}

// Scales the design size down to the smallest allowed window, then shrinks it in proportion if the
// display is smaller still. A 1000 x 2000 design at 0.5 gives 500 x 1000; on an 800 x 750 display
// the factor is min(1, 1.6, 0.75), so the result is 375 x 750. Bad input gives an empty size, and
// a display without an area skips the second step.
Size WindowPlacement::minimumSize(Size design, float minimumScale, const DesktopRect& display) {
    if (minimumScale <= 0 || design.width <= 0 || design.height <= 0) {
        return {};
    }
    float width = std::ceil(design.width * minimumScale);
    float height = std::ceil(design.height * minimumScale);
    if (display.width > 0 && display.height > 0) {
        const float scale = std::min({1.0f, static_cast<float>(display.width) / width,
                                      static_cast<float>(display.height) / height});
        width = std::floor(width * scale);
        height = std::floor(height * scale);
    }
    return {width, height};
}

WindowPlacement WindowPlacement::firstRun(Size design, float preferredScale, Size minimum,
                                          const DesktopRect& display) {
    const float scale = preferredScale > 0 ? preferredScale : 1.0f;
    const Size wanted{std::round(design.width * scale), std::round(design.height * scale)};
    Size size = RenderView::fitToDisplay(
        wanted, {static_cast<float>(display.width), static_cast<float>(display.height)});
    // Applied after the fit to the display, so the minimum wins over a smaller fitted size.
    size.width = std::max(size.width, minimum.width);
    size.height = std::max(size.height, minimum.height);

    WindowPlacement placement;
    placement.bounds.width = toPoints(size.width);
    placement.bounds.height = toPoints(size.height);
    // Half the spare space goes on each side: a 600 wide window on a display 1000 wide starting at
    // 100 lands at x = 300.
    placement.bounds.x = display.x + (display.width - placement.bounds.width) / 2;
    placement.bounds.y = display.y + (display.height - placement.bounds.height) / 2;
    return placement;
}

// Works on a copy of the saved placement and changes only its bounds; the full-screen flag passes
// through as it was.
WindowPlacement WindowPlacement::restore(const WindowPlacement& saved,
                                         const std::vector<DesktopRect>& displays, Size minimum,
                                         Size maximum) {
    WindowPlacement placement = saved;
    DesktopRect& bounds = placement.bounds;
    int maxWidth = maximum.width > 0 ? toPoints(maximum.width) : bounds.width;
    int maxHeight = maximum.height > 0 ? toPoints(maximum.height) : bounds.height;
    int minWidth = toPoints(minimum.width);
    int minHeight = toPoints(minimum.height);

    const DesktopRect* home = nullptr;
    std::int64_t best = 0;
    for (const DesktopRect& display : displays) {
        const std::int64_t shared = overlap(bounds, display);
        // The first display is taken even with no overlap, so a window whose monitor has gone
        // still gets a home. On a tie the earlier display stays.
        if (!home || shared > best) {
            home = &display;
            best = shared;
        }
    }
    // Both limits shrink to the home display, so a minimum larger than the screen cannot push the
    // window past its edges.
    if (home) {
        maxWidth = std::min(maxWidth, home->width);
        maxHeight = std::min(maxHeight, home->height);
        minWidth = std::min(minWidth, home->width);
        minHeight = std::min(minHeight, home->height);
    }
    // The maximum wins over the minimum: a window never outgrows its display or the renderer.
    bounds.width = std::max(1, std::min(std::max(bounds.width, minWidth), maxWidth));
    bounds.height = std::max(1, std::min(std::max(bounds.height, minHeight), maxHeight));
    // Uses the final size to keep the whole window on its display: at a saved x of 2500, a width
    // of 800 on a display from 0 to 1920 allows 0 to 1120, giving 1120. With no displays the saved
    // position stands.
    if (home) {
        bounds.x = clampToRange(bounds.x, home->x, home->x + home->width - bounds.width);
        bounds.y = clampToRange(bounds.y, home->y, home->y + home->height - bounds.height);
    }
    return placement;
}

} // namespace engine
