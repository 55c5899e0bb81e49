// The main of every test binary. It sets up the environment a test needs before anything runs,
// so a suite behaves the same under ctest, run by hand from any directory, or from another
// build tree: SDL's dummy video and audio drivers unless the caller chose others, and the
// resource root of this source tree unless one is given. Processes the tests start (the
// desktop game) inherit the same environment. Every harness of the binary starts from a
// portrait 640 × 1136 frame and design area on that resource root.
#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/testing/Harness.h"

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("TM_RESOURCES", TM_RESOURCES_DIR, 0);

    engine::testing::HarnessOptions harness;
    harness.resourceRoot = std::getenv("TM_RESOURCES");
    harness.frameWidth = 640;
    harness.frameHeight = 1136;
    harness.app.designSize = {640.0f, 1136.0f};
    engine::testing::HarnessOptions::setDefaults(harness);

    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
