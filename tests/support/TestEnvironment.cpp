/*
 * Sets environment defaults and the harness options built on them; the final 0 of setenv() keeps
 * values already present.
 */
#include "TestEnvironment.h"

#include <cstdlib>

#include "engine/testing/Harness.h"

void testsupport::setUpTestEnvironment()
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("TM_RESOURCES", TM_RESOURCES_DIR, 0);

    engine::testing::HarnessOptions harness;
    // Read back so that a caller's own root wins.
    harness.resourceRoot = std::getenv("TM_RESOURCES");
    harness.frameWidth = 640;
    harness.frameHeight = 1136;
    harness.app.designSize = {640.0f, 1136.0f};
    engine::testing::HarnessOptions::setDefaults(harness);
}
