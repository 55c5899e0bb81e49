#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingHost.h"
#include "engine/Vec2.h"
#include "engine/testing/Harness.h"

namespace engine {
class Node;
class Scene;
} // namespace engine

namespace overlaytest {

// The packaged content and pictures, a recording host and a headless engine. An overlay is
// shown as its opener would show it: centred, at z-order 0, over a plain scene whose
// full-screen button records "below" when a tap reaches it.
class OverlayFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new engine in place of the current one (another frame size, or a restart over the
    // writable directory that was kept).
    void restart(engine::testing::HarnessOptions options = {});
    engine::testing::Harness& harness() { return *harness_; }

    // Runs a new plain scene with `overlay` named "overlay" at its centre; returns the scene.
    engine::Scene* show(engine::Node* overlay);
    // Opens stage `stage` in the gameplay scene above a title, as the stage list would.
    engine::Scene* openStage(int stage);

    static float worldTop(const engine::Node* node);
    static float worldBottom(const engine::Node* node);
    static float worldLeft(const engine::Node* node);
    static float worldRight(const engine::Node* node);
    static engine::Vec2 worldCentre(const engine::Node* node);
    // Whether a sprite or button shows the picture at `image`.
    static bool shows(const engine::Node* node, const std::string& image);
    // Where headless screenshots go, in the build tree.
    static std::string shotPath(const std::string& name);

    std::vector<RecordingHost::Call> callsTo(const std::string& method) const { return host_->callsTo(method); }

    std::optional<engine::testing::Harness> harness_;
    RecordingHost* host_ = nullptr; // owned by the bridge
    // Actions run by callbacks and by the button below, in order.
    std::vector<std::string> ran_;

private:
    void loadGame();
};

} // namespace overlaytest
