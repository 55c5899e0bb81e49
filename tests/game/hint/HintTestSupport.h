#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingHost.h"
#include "engine/HostBridge.h"
#include "engine/testing/Harness.h"

namespace engine {
class Button;
class Label;
class Node;
class Sprite;
} // namespace engine
class HintLayer;

namespace hinttest {

// A host call as the tests compare it: the method and its arguments.
struct HostCall {
    std::string method;
    std::vector<engine::HostValue> args;

    bool operator==(const HostCall&) const = default;
};
std::ostream& operator<<(std::ostream& out, const HostCall& call);

// The game's content from the packaged scripts, a recording host and a headless engine. The
// dialog opens the way the gameplay scene opens it: centred in a scene, with an `onClose` that
// removes it (and counts the closes).
class HintFixture : public ::testing::Test {
protected:
    static constexpr const char* kSelect = "se_select.mp3";

    void SetUp() override;
    void TearDown() override;

    // A scene with a full-screen button below the dialog (whose presses land in belowPresses_)
    // and the dialog for `stage` in it, named "hint"; the scene runs when this returns.
    HintLayer* open(int stage);
    // The same dialog made for the scene `parent` belongs to, added to `parent`.
    HintLayer* openIn(engine::Node& parent, int stage);

    HintLayer* dialog() const;
    engine::Label* message() const;
    engine::Sprite* word() const;
    engine::Button* hintButton() const;
    engine::Button* closeButton() const;
    // The heading shows the picture for a revealed hint.
    bool headingRevealed() const;

    // Every host call since the last host_->clear(), as method and arguments.
    std::vector<HostCall> hostCalls() const;
    static std::vector<std::string> effects();
    static void clearEffects();

    static std::string hintOf(int stage);

    engine::testing::Harness harness_;
    RecordingHost* host_ = nullptr; // owned by the bridge
    int closes_ = 0;
    int belowPresses_ = 0;
    // Whether onClose takes the dialog away, as the gameplay scene does.
    bool closeRemoves_ = true;
};

} // namespace hinttest
