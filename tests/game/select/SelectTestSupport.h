#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Manager/GameManager.h"
#include "RecordingHost.h"
#include "engine/Vec2.h"
#include "engine/testing/Harness.h"

namespace engine {
class Node;
class Scene;
} // namespace engine
class StageSelect;

namespace selecttest {

// One headless game as start-up leaves it: the packaged content loaded, progress and sound
// read, a recording host. The store starts empty, as on a fresh install.
class SelectGame {
public:
    // `options` for the harness (a run that only needs the game's state may skip drawing).
    explicit SelectGame(engine::testing::HarnessOptions options = {});
    ~SelectGame();
    SelectGame(const SelectGame&) = delete;
    SelectGame& operator=(const SelectGame&) = delete;

    // A title as the root and the stage select pushed above it, running once this returns.
    // Stages open into stand-in scenes (see openedStages) and alerts are recorded; the host's
    // record starts with the stage select.
    StageSelect* openStageSelect();
    // The running stage select, or null.
    StageSelect* stageSelect() const;

    // Stores a stage's progress as its integer, whatever the game would write.
    static void storeState(int stage, int state);
    // Whether a sprite shows that picture now.
    static bool shows(const engine::Node* node, const std::string& image);
    static engine::Vec2 centreOf(const engine::Node* node) { return engine::testing::Harness::centreOf(node); }
    // Every screen name sent to the host, oldest first.
    std::vector<std::string> screensSent() const;
    // Whether a debug log line holds `text`.
    bool logged(const std::string& text) const;
    // Plays script steps (as --script reads them) to their end, a frame each; the failures.
    std::vector<std::string> runScript(const std::string& steps);

    engine::testing::Harness harness;
    RecordingHost* host = nullptr; // owned by the bridge
    // The stage numbers stand-in gameplay scenes were made for, and those scenes.
    std::vector<int> openedStages;
    std::vector<engine::Scene*> openedScenes;
    // The alerts shown: message and title.
    std::vector<std::pair<std::string, std::string>> alerts;
    // Every debug log line (kept off stderr).
    std::vector<std::string> log;
};

// A test with one game; restart() gives it a fresh one (and a fresh store).
class SelectTest : public ::testing::Test {
protected:
    void SetUp() override { restart(); }
    void TearDown() override { game_.reset(); }
    void restart()
    {
        game_.reset();
        game_ = std::make_unique<SelectGame>(harnessOptions_);
    }
    SelectGame& game() { return *game_; }

    // What each game's harness is made with; a fixture may change it before SetUp.
    engine::testing::HarnessOptions harnessOptions_;
    std::unique_ptr<SelectGame> game_;
};

// Where the pictures of the screens go for people to look at: <build>/screens/.
std::string screenshotPath(const std::string& name);

} // namespace selecttest
