#pragma once

#include <functional>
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

namespace dialogtest {

// A phone-sized frame, so that banner positions show whether the frame height went in.
constexpr int kFrameWidth = 1080;
constexpr int kFrameHeight = 1920;

// One dialog at a time over a scene, with the recording host and sound on. Everything the
// dialog does lands in one timeline, in order: the sounds it plays ("♪select"), the host calls
// ("show 140" gives the banner's design distance back from the frame pixels, "hide",
// "screen …", "event …", "share …", "interstitial") and the callbacks the test gave it.
class DialogFixture : public ::testing::Test {
protected:
    DialogFixture();
    // The default harness at a tall frame, so that banner positions must scale with it.
    static engine::testing::HarnessOptions options();
    void SetUp() override;
    void TearDown() override;

    // A fresh running scene: a full-screen button that notes "below" when released, and above
    // it `dialog`, named "dialog", at the centre as the gameplay scene places its dialogs.
    engine::Scene* openOverButton(engine::Node* dialog);

    void note(const std::string& entry);
    // A callback that notes `name`.
    std::function<void()> noting(std::string name);
    // Everything noted since the last call.
    std::vector<std::string> takeTimeline();

    // Runs inside the host's shareTwitter, after it is noted (before the completion runs).
    void duringShare(std::function<void()> reaction) { duringShare_ = std::move(reaction); }

    // World edges and middle of a node's content box, in design units.
    static float worldTop(const engine::Node* node);
    static float worldBottom(const engine::Node* node);
    static float worldLeft(const engine::Node* node);
    static float worldRight(const engine::Node* node);
    static engine::Vec2 worldCentre(const engine::Node* node);
    // Whether a sprite shows the picture at `image`.
    static bool shows(const engine::Node* node, const std::string& image);

    engine::testing::Harness harness_;
    RecordingHost* host_ = nullptr; // owned by the bridge

private:
    void flushSounds();

    std::vector<std::string> timeline_;
    std::size_t soundsSeen_ = 0;
    std::function<void()> duringShare_;
};

} // namespace dialogtest
