// A scroll view walks only the content its view shows: rows scrolled out are not visited.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/ScrollView.h"

namespace {

using engine::Node;
using engine::ScrollView;
using engine::Size;
using engine::Vec2;

// Counts its visits by name into a shared set.
class CountingRow : public Node {
public:
    static CountingRow* create(const std::string& name, Size size, std::set<std::string>& seen) {
        auto* row = new CountingRow(seen);
        row->setName(name);
        row->setContentSize(size);
        row->autorelease();
        return row;
    }
    void draw(engine::Renderer&, const engine::Transform&, uint8_t) override { seen_.insert(getName()); }

private:
    explicit CountingRow(std::set<std::string>& seen) : seen_(seen) {}
    std::set<std::string>& seen_;
};

constexpr float kViewHeight = 320;
constexpr float kRowHeight = 40;
constexpr float kGap = 10;
constexpr int kRows = 60;
constexpr float kContentHeight = kRows * (kRowHeight + kGap);

class ScrollViewCullingTest : public widget_test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        view_ = ScrollView::create();
        view_->setPosition(0, 100);
        view_->setContentSize(Size{640, kViewHeight});
        view_->setInnerContainerSize(Size{640, kContentHeight});
        scene_->addChild(view_);
        // As the chat does it: the rows sit in a layer that fills the container.
        Node* feed = Node::create();
        feed->setContentSize(Size{640, kContentHeight});
        view_->addChild(feed);
        for (int i = 0; i < kRows; ++i) {
            // Row 0 at the top of the content.
            CountingRow* row = CountingRow::create("row" + std::to_string(i), Size{640, kRowHeight}, seen_);
            row->setPosition(0, kContentHeight - static_cast<float>(i + 1) * (kRowHeight + kGap));
            feed->addChild(row);
        }
    }

    // The rows drawn by one frame.
    std::set<std::string> drawFrame() {
        seen_.clear();
        engine::Director::getInstance()->drawScene();
        return seen_;
    }

    static std::set<std::string> rows(int first, int last) {
        std::set<std::string> names;
        for (int i = first; i <= last; ++i) {
            names.insert("row" + std::to_string(i));
        }
        return names;
    }

    ScrollView* view_ = nullptr;
    std::set<std::string> seen_;
};

TEST_F(ScrollViewCullingTest, OnlyRowsTouchingTheViewAreVisited) {
    struct Case {
        const char* name;
        float containerY; // the inner container's position
        int first;        // rows expected, top to bottom
        int last;
    };
    const float top = kViewHeight - kContentHeight;
    const std::vector<Case> cases = {
        // Rows take 50 units each: at the top, rows 0-6 show, row 6 reaching 10 into the view.
        {"at the top", top, 0, 6},
        // 45 further: row 0 keeps 5 units in view at the top, row 7 reaches 5 in at the bottom.
        {"between rows", top + 45, 0, 7},
        {"in the middle", top + 1525, 30, 36},
        {"at the bottom", 0, 53, 59},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view_->setInnerContainerPosition(Vec2{0, c.containerY});
        EXPECT_EQ(drawFrame(), rows(c.first, c.last));
    }
}

TEST_F(ScrollViewCullingTest, EmptyBoxesAndContentOutsideScrollViewsAreAlwaysVisited) {
    view_->jumpToTop();
    // A group with no size of its own, far below the view, whose child is in view: the group
    // cannot tell where its children are, so it is walked.
    Node* group = Node::create();
    group->setPosition(0, -5000);
    view_->getInnerContainer()->addChild(group);
    CountingRow* child = CountingRow::create("grouped", Size{100, 20}, seen_);
    child->setPosition(0, 5000 + kContentHeight - 100);
    group->addChild(child);
    // Outside any scroll view nothing is culled, even far off the screen.
    CountingRow* offScreen = CountingRow::create("off screen", Size{100, 20}, seen_);
    offScreen->setPosition(5000, 5000);
    scene_->addChild(offScreen);

    const std::set<std::string> drawn = drawFrame();
    EXPECT_EQ(drawn.count("grouped"), 1u);
    EXPECT_EQ(drawn.count("off screen"), 1u);
    EXPECT_EQ(drawn.count("row59"), 0u);
}

} // namespace
