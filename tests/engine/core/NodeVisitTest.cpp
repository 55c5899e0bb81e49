// The draw walk: nodes that remove themselves or a sibling while drawing, and the lifetime of
// what they remove.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/testing/Harness.h"

namespace {

using engine::Node;
using engine::Scene;
using engine::testing::Harness;

// Writes its name when drawn and runs `onDraw` (once) from inside its draw.
class DrawProbe : public Node {
public:
    static DrawProbe* create(std::string name, std::vector<std::string>& drawn, bool& alive) {
        auto* probe = new DrawProbe(drawn, alive);
        probe->setName(std::move(name));
        probe->autorelease();
        return probe;
    }

    void draw(engine::Renderer&, const engine::Transform&, uint8_t) override {
        drawn_.push_back(getName());
        if (onDraw) {
            std::function<void()> run = std::move(onDraw);
            onDraw = nullptr;
            run();
        }
        // Reads this node after the removal above (AddressSanitizer reports a node freed
        // mid-draw here).
        drawn_.back() += getParent() ? "" : "*";
    }

    std::function<void()> onDraw;

private:
    DrawProbe(std::vector<std::string>& drawn, bool& alive) : drawn_(drawn), alive_(alive) {
        alive_ = true;
    }
    ~DrawProbe() override { alive_ = false; }

    std::vector<std::string>& drawn_;
    bool& alive_;
};

struct WalkCase {
    const char* name;
    // What b does while it draws, given the group and the three probes.
    std::function<void(Node& group, Node& a, Node& b, Node& c)> act;
    // Draws of the frame in which it happens ("*": it left its parent while drawing), then of
    // the next frame.
    std::vector<std::string> firstFrame;
    std::vector<std::string> nextFrame;
    // Which of a, b, c are still alive once the frame's pool has been drained.
    std::vector<bool> aliveAfter;
};

void PrintTo(const WalkCase& c, std::ostream* out) { *out << c.name; }

class NodeVisit : public ::testing::TestWithParam<WalkCase> {};

std::string caseName(const ::testing::TestParamInfo<WalkCase>& param) {
    std::string name;
    for (const char* p = param.param.name; *p; ++p) {
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    }
    return name;
}

TEST_P(NodeVisit, DrawingMayRemoveNodesAndTheWalkGoesOnOverTheRest) {
    const WalkCase& c = GetParam();
    Harness harness;
    std::vector<std::string> drawn;
    bool alive[3] = {false, false, false};
    Scene* scene = Scene::create();
    Node* group = Node::create();
    scene->addChild(group);
    DrawProbe* a = DrawProbe::create("a", drawn, alive[0]);
    DrawProbe* b = DrawProbe::create("b", drawn, alive[1]);
    DrawProbe* probeC = DrawProbe::create("c", drawn, alive[2]);
    group->addChild(a);
    group->addChild(b);
    group->addChild(probeC);
    harness.runScene(scene);
    drawn.clear();

    b->onDraw = [&] {
        c.act(*group, *a, *b, *probeC);
        // b is still inside its own draw: whatever it removed must not be freed yet.
        if (!alive[0] || !alive[1] || !alive[2]) {
            drawn.push_back("freed while drawing");
        }
    };
    Node::markDirty();
    harness.stepFrames(1);
    EXPECT_EQ(drawn, c.firstFrame);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(alive[i], c.aliveAfter[i]) << "probe " << "abc"[i];
    }

    drawn.clear();
    Node::markDirty();
    harness.stepFrames(1);
    EXPECT_EQ(drawn, c.nextFrame);
}

INSTANTIATE_TEST_SUITE_P(
    Walks, NodeVisit,
    ::testing::Values(
        WalkCase{"itself", [](Node&, Node&, Node& b, Node&) { b.removeFromParent(); },
                 {"a", "b*", "c"}, {"a", "c"}, {true, false, true}},
        WalkCase{"the sibling before it", [](Node&, Node& a, Node&, Node&) { a.removeFromParent(); },
                 {"a", "b", "c"}, {"b", "c"}, {false, true, true}},
        WalkCase{"the sibling after it", [](Node&, Node&, Node&, Node& c) { c.removeFromParent(); },
                 {"a", "b"}, {"a", "b"}, {true, true, false}},
        WalkCase{"every child of its parent",
                 [](Node& group, Node&, Node&, Node&) { group.removeAllChildren(); }, {"a", "b*"},
                 {}, {false, false, false}},
        WalkCase{"its parent", [](Node& group, Node&, Node&, Node&) { group.removeFromParent(); },
                 {"a", "b", "c"}, {}, {false, false, false}}),
    caseName);

} // namespace
