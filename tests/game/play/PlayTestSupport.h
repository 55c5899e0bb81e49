#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingHost.h"
#include "engine/Vec2.h"
#include "engine/testing/Harness.h"

namespace engine {
class Node;
}
class Play;
class Talk;

namespace playtest {

// The game's content loaded from the packaged scripts, a recording host and a headless engine.
// Stages open above a title, as the start button or the stage list would open them.
class PlayFixture : public ::testing::Test {
protected:
    PlayFixture() = default;
    // A harness of other options (a phone-sized frame, say).
    explicit PlayFixture(engine::testing::HarnessOptions options) : harness_(std::move(options)) {}

    void SetUp() override;
    void TearDown() override;

    // Pushes stage `stage` above a title and steps until it runs; the first line shows.
    Play* openStage(int stage);
    Play* play() const;

    // World rectangle helpers.
    static float worldTop(const engine::Node* node);
    static float worldBottom(const engine::Node* node);
    static engine::Vec2 worldCentre(const engine::Node* node);

    // A point inside the chat that hits no row (the right margin, mid-height).
    engine::Vec2 emptyChatPoint() const;
    // Taps inside the chat until every line and the ad row have been shown.
    void readAll();
    // From the talk part into reasoning through the start button and its prompt.
    void startReasoning();
    // The first TEXT row (from the top) whose bubble lies fully inside the visible chat.
    Talk* visibleTextRow(int skip = 0) const;
    // Whether a nine-slice or plain sprite shows that picture.
    static bool shows(const engine::Node* node, const std::string& image);

    std::vector<RecordingHost::Call> callsTo(const std::string& method) const { return host_->callsTo(method); }

    engine::testing::Harness harness_;
    RecordingHost* host_ = nullptr; // owned by the bridge
};

} // namespace playtest
