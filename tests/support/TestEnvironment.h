#pragma once

namespace testsupport {

// What every test binary and picture tool starts from: SDL's dummy video and audio drivers
// unless the caller chose others, this source tree's resources unless a root is given, and
// every harness on a portrait 640 × 1136 frame and design area on that root. Processes they
// start (the desktop game) inherit the environment.
void setUpTestEnvironment();

} // namespace testsupport
