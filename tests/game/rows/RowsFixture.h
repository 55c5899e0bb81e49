#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Vec2.h"
#include "engine/testing/Harness.h"

class RecordingHost;
namespace engine {
class Node;
class Scene;
class Texture;
} // namespace engine

namespace rowstest {

// A headless engine with a running empty scene, a recording host, the ad kit pointed at the
// packaged house ads and a fixed random seed. Every log line is kept.
class RowsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds `node` to the running scene at `position` (the screen's middle by default) and hands
    // the creator's reference to the pool, so that the scene is its only owner.
    void show(engine::Node* node, engine::Vec2 position = {320, 568});
    bool logged(const std::string& line) const;
    // The texture the cache holds for an image path (loading it if needed).
    static engine::Texture* texture(const std::string& path);
    // The links the host was asked to open.
    std::vector<std::string> openedLinks() const;

    engine::testing::Harness harness_;
    engine::Scene* scene_ = nullptr;  // the running scene
    RecordingHost* host_ = nullptr;   // owned by the bridge
    std::vector<std::string> log_;
};

} // namespace rowstest
