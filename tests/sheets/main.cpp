// tm_sheets DIR: draws the picture sheets into DIR, headless, and names each file written.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Sheets.h"
#include "TestEnvironment.h"
#include "engine/testing/Harness.h"

bool sheets::save(engine::testing::Harness& harness, const std::string& path)
{
    if (!harness.screenshot(path)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    // The environment the test suites run in: no display, no sound card, this tree's resources.
    testsupport::setUpTestEnvironment();

    std::error_code ec;
    const std::filesystem::path out = std::filesystem::absolute(argv[1], ec);
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "cannot make %s: %s\n", argv[1], ec.message().c_str());
        return 1;
    }
    const std::string dir = out.string() + "/";
    bool ok = true;
    ok = sheets::writeLabelSheets(dir) && ok;
    ok = sheets::writeChatSheets(dir) && ok;
    ok = sheets::writeRowSheets(dir) && ok;
    return ok ? 0 : 1;
}
