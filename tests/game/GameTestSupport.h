#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/testing/Harness.h"

class AppDelegate;

namespace gametest {

// The small valid content set under tests/fixtures/content (data/ and image/).
std::string fixtureRoot();
// The game's own Resources folder.
std::string resourcesRoot();

// A harness as the game's hosts start the engine: the game's identity (names, version, the
// 640 × 1136 design area shown whole, its resource variable) on a frame of the design size.
// An empty `resourceRoot` finds the resources the way the game does ($TM_RESOURCES first).
engine::testing::HarnessOptions harnessOptions(const std::string& resourceRoot = "");

// Back to a fresh process as far as the game's singletons go.
void resetGame();

// Every log line written while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    bool contains(const std::string& text) const;
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

// A temporary directory, removed with everything in it at destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    // The path as a string with a trailing '/'.
    std::string str() const { return path_.string() + "/"; }

private:
    std::filesystem::path path_;
};

// Launches the game in `harness` and steps until the title is the running scene or about
// `seconds` of wall time pass (the app-master request runs on a real thread). True on title.
bool startToTitle(engine::testing::Harness& harness, AppDelegate& delegate, double seconds = 20);
// Steps a started game until the title runs (false after about `seconds` of wall time).
bool stepToTitle(engine::testing::Harness& harness, double seconds = 20);
// Whether the running scene's layer is a Title.
bool titleIsRunning(engine::testing::Harness& harness);

// An address on 127.0.0.1 where nothing listens.
std::string closedPortUrl();

// The whole text of a file; "" when it cannot be read.
std::string readTextFile(const std::string& path);

} // namespace gametest
