// The main of every test binary. It sets up the environment a test needs before anything runs,
// so a suite behaves the same under ctest, run by hand from any directory, or from another
// build tree: SDL's dummy video and audio drivers unless the caller chose others, and the
// resource root of this source tree unless one is given. Processes the tests start (the
// desktop game) inherit the same environment.
#include <cstdlib>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("TM_RESOURCES", TM_RESOURCES_DIR, 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
