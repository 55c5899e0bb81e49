#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tools/DesktopControls.h"
#include "engine/InputEvents.h"
#include "engine/Vec2.h"
#include "engine/testing/Harness.h"

namespace engine {
class Node;
}
class DesktopHost;
class Play;
class StageSelect;
class Talk;

namespace desktoptest {

// The game as the desktop runs it, headless: the packaged content, the desktop host, and the
// keyboard and mouse conventions listening. The store starts as a player's who has ticked the
// how-to dialog away (its own rows clear that).
class DesktopFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Each runs the screen (a stage or the stage select above a title) and steps until it is on.
    void openTitle();
    Play* openStage(int stage);
    StageSelect* openStageSelect();
    Play* play() const;
    StageSelect* stageSelect() const;

    // Input as the desktop loop raises it, then one frame.
    void key(engine::Key key, bool repeat = false, bool alt = false);
    void rightClick();
    void wheel(float notches);
    void pointAt(engine::Vec2 point);

    // Touch helpers for getting a screen ready.
    void readAll();
    void startReasoning();
    // Picks a message of the chat whose line is (or is not) the stage's answer.
    void pick(bool right);
    engine::Vec2 emptyChatPoint() const;
    static engine::Vec2 centreOf(const engine::Node* node) { return engine::testing::Harness::centreOf(node); }

    // What is on screen, in a line: the screen, a stage's part and rows shown, the dialogs open
    // (one inside another as "outer>inner"), a question of the host's waiting for its answer,
    // the host's overlays.
    std::string state() const;
    bool logged(const std::string& text) const;

    engine::testing::Harness harness_;
    DesktopHost* host_ = nullptr; // owned by the bridge
    std::unique_ptr<DesktopControls> controls_;
    std::vector<std::string> log_;
};

} // namespace desktoptest
