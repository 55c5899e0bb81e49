// Where the desktop window opens: the first run's size from the screen, and the last run's
// placement brought back onto the displays there are now.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/KeyValueStore.h"
#include "engine/WindowPlacement.h"

namespace {

using engine::DesktopRect;
using engine::Size;
using engine::WindowPlacement;

// Half as wide as it is high, so a result that kept the design's shape is easy to spot: 230 x 460
// did.
constexpr Size kDesign{100, 200};

TEST(WindowPlacement, TheFirstWindowTakesThePreferredScaleWhereTheScreenHasRoom) {
    struct Case {
        const char* what;
        float preferred;
        Size minimum;
        DesktopRect display;
        DesktopRect expected;
    };
    // With scale 3 the window is 300 x 600, and centring on 1000 x 1000 puts it at (1000 - 300) /
    // 2 = 350 and (1000 - 600) / 2 = 200; the display's own origin is then added, as in 1920 + 350
    // = 2270. The minimum of 480 high beats the 460 that would leave room for a title bar, so y
    // drops from 20 to 10.
    const std::vector<Case> cases = {
        {"room for it: exactly the scale, centred", 3.0f, {}, {0, 0, 1000, 1000}, {350, 200, 300, 600}},
        {"centred on a display that is not the origin", 3.0f, {}, {1920, 100, 1000, 1000}, {2270, 300, 300, 600}},
        // 92 % of 500 is 460 high: the largest of the design's shape with room for a title bar.
        {"too tall: the largest that fits", 3.0f, {}, {0, 0, 1000, 500}, {385, 20, 230, 460}},
        {"never below the minimum", 3.0f, {240, 480}, {0, 0, 1000, 500}, {380, 10, 240, 480}},
        {"no preferred scale: the design size", 0.0f, {}, {0, 0, 1000, 1000}, {450, 400, 100, 200}},
    };
    for (const Case& c : cases) {
        const WindowPlacement placement = WindowPlacement::firstRun(kDesign, c.preferred, c.minimum, c.display);
        EXPECT_EQ(placement.bounds, c.expected) << c.what;
        EXPECT_FALSE(placement.fullscreen) << c.what;
    }
}

TEST(WindowPlacement, TheMinimumIsTheScaledDesignUnlessTheDisplayIsSmaller) {
    EXPECT_EQ(WindowPlacement::minimumSize(kDesign, 0.75f, {0, 0, 1000, 1000}), (Size{75, 150}));
    // Scale 2 asks for 200 x 400, but 300 high allows a scale of 1.5, hence 150 x 300. Unlike the
    // first window's size, the minimum may take the display's full height.
    EXPECT_EQ(WindowPlacement::minimumSize(kDesign, 2.0f, {0, 0, 1000, 300}), (Size{150, 300}))
        << "a display too small for it bounds it, keeping the design's shape";
    EXPECT_EQ(WindowPlacement::minimumSize(kDesign, 2.0f, {}), (Size{200, 400})) << "no display: unbounded";
    EXPECT_EQ(WindowPlacement::minimumSize(kDesign, 0.0f, {0, 0, 1000, 1000}), (Size{})) << "no minimum asked";
}

TEST(WindowPlacement, ASavedWindowComesBackOnTheDisplaysThereAreNow) {
    const DesktopRect left{0, 0, 1920, 1080};
    // Starts where the left display ends, so the x of a restored window tells which display it was
    // put on.
    const DesktopRect right{1920, 0, 1280, 1024};
    const DesktopRect shrunk{0, 0, 1280, 720};
    const Size minimum{150, 300};
    // Larger than the displays in the table, so there the display is what bounds a size; the two
    // checks after the loop are the ones that reach the renderer's limit.
    const Size maximum{4096, 4096};
    struct Case {
        const char* what;
        WindowPlacement saved;
        std::vector<DesktopRect> displays;
        WindowPlacement expected;
    };
    // Sizes are bounded first, then the window is moved just far enough to lie wholly on its
    // display. Unplugged: 2000 + 600 passes 1920, so x becomes 1920 - 600 = 1320 while y stays 10.
    // Shrunk: the height drops from 1000 to 720, which forces y to 0, and x becomes 1280 - 1000 =
    // 280. Overlap: a window over 1700..2300 has 220 columns on the left display and 380 on the
    // right, so it goes to the right one and x rises to 1920.
    const std::vector<Case> cases = {
        {"unchanged where it fits", {{100, 50, 700, 900}, false}, {left}, {{100, 50, 700, 900}, false}},
        {"full screen kept, with the window to leave to", {{100, 50, 700, 900}, true}, {left}, {{100, 50, 700, 900}, true}},
        {"on the second display", {{2000, 10, 600, 800}, false}, {left, right}, {{2000, 10, 600, 800}, false}},
        {"the second display unplugged: onto the first", {{2000, 10, 600, 800}, false}, {left}, {{1320, 10, 600, 800}, false}},
        {"a screen that shrank: smaller and wholly on it", {{300, 200, 1000, 1000}, false}, {shrunk}, {{280, 0, 1000, 720}, false}},
        {"a huge size: bounded by the display", {{0, 0, 32767, 32767}, false}, {left}, {{0, 0, 1920, 1080}, false}},
        {"off the top left: moved in", {{-500, -300, 700, 900}, false}, {left}, {{0, 0, 700, 900}, false}},
        {"too small: raised to the minimum", {{100, 100, 10, 10}, false}, {left}, {{100, 100, 150, 300}, false}},
        {"mostly on the display it overlaps most", {{1700, 100, 600, 600}, false}, {left, right}, {{1920, 100, 600, 600}, false}},
        {"a display left of the origin", {{-1000, 0, 600, 800}, false}, {{-1280, 0, 1280, 1024}, left}, {{-1000, 0, 600, 800}, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowPlacement::restore(c.saved, c.displays, minimum, maximum), c.expected) << c.what;
    }
    // The renderer's largest target bounds it too, and wins over the minimum.
    EXPECT_EQ(WindowPlacement::restore({{0, 0, 3000, 3000}, false}, {{0, 0, 8000, 8000}}, {}, {2048, 2048}).bounds,
              (DesktopRect{0, 0, 2048, 2048}));
    // Minimum and maximum contradict each other here, 4000 against 2048, and the maximum has to
    // win.
    EXPECT_EQ(WindowPlacement::restore({{0, 0, 100, 100}, false}, {{0, 0, 8000, 8000}}, {4000, 4000}, {2048, 2048}).bounds,
              (DesktopRect{0, 0, 2048, 2048}));
}

TEST(WindowPlacement, IsKeptInTheStoreAcrossRuns) {
    // mkdtemp replaces the six X characters in place, so the string must be writable and holds the
    // real directory name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "tm-placement-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string path = pattern + "/store.sqlite";
    {
        // The block destroys this store before the next one opens the same path, so the values
        // read back come from the file and not from this object.
        std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::open(path);
        EXPECT_FALSE(WindowPlacement::load(*store)) << "a first run has none";
        WindowPlacement{{-20, 30, 640, 900}, true}.save(*store);
        store->flush();
    }
    {
        std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::open(path);
        const std::optional<WindowPlacement> loaded = WindowPlacement::load(*store);
        ASSERT_TRUE(loaded);
        // The negative x comes back as saved: loading does not move a window onto a display, which
        // is left to restore.
        EXPECT_EQ(*loaded, (WindowPlacement{{-20, 30, 640, 900}, true}));
        // A store whose size was lost or damaged gives none rather than a window of no size.
        store->setInt("window.width", 0);
        EXPECT_FALSE(WindowPlacement::load(*store));
    }
    std::filesystem::remove_all(pattern);
}

} // namespace
