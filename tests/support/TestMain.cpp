// The main of every test binary: the environment a headless test needs is in place before
// anything runs, so a suite behaves the same under ctest, run by hand from any directory, or
// from another build tree.
#include <gtest/gtest.h>

#include "TestEnvironment.h"

int main(int argc, char** argv)
{
    testsupport::setUpTestEnvironment();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
