// What a click at a point would meet: the topmost node in draw order that holds the point, and
// the button it belongs to when that button takes clicks.
#include <gtest/gtest.h>

#include <string>

#include "engine/Button.h"
#include "engine/HitTest.h"
#include "engine/LayerColor.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/testing/Harness.h"

namespace {

using engine::Vec2;

engine::Button* button(engine::Node* parent, const char* name, Vec2 at, int z = 0)
{
    engine::Button* b = engine::Button::create();
    b->setContentSize(engine::Size{100, 100});
    b->setPosition(at);
    b->setName(name);
    parent->addChild(b, z);
    return b;
}

std::string nameOf(const engine::Node* node)
{
    return node ? node->getName() : "-";
}

TEST(HitTest, TheTopmostNodeAndTheButtonThatTakesTheClick)
{
    engine::testing::Harness harness;
    engine::Scene* scene = engine::Scene::create();
    engine::LayerColor* root = engine::LayerColor::create(engine::Color4B{255, 255, 255, 255}, 640, 1136);
    root->setName("root");
    scene->addChild(root);

    button(root, "plain", Vec2{100, 100});
    engine::Button* labelled = button(root, "labelled", Vec2{100, 300});
    engine::LayerColor* label = engine::LayerColor::create(engine::Color4B{0, 0, 0, 255}, 40, 40);
    label->setName("label");
    label->setPosition(30, 30);
    labelled->addChild(label);
    button(root, "hidden", Vec2{100, 500})->setVisible(false);
    button(root, "disabled", Vec2{100, 700})->setEnabled(false);
    // Behind its parent's own colour.
    button(root, "behind", Vec2{100, 900}, -1);

    // A dialog over the right half, with a button of its own, over a button of the root.
    button(root, "covered", Vec2{500, 100});
    engine::LayerColor* dialog = engine::LayerColor::create(engine::Color4B{0, 0, 0, 200}, 320, 250);
    dialog->setName("dialog");
    dialog->setPosition(320, 0);
    root->addChild(dialog);
    button(dialog, "dialog_button", Vec2{180, 150});

    // A scroll view of 200 × 200 at (300, 600) whose container holds a row inside the view and
    // one below it, clipped away.
    engine::ScrollView* view = engine::ScrollView::create();
    view->setContentSize(engine::Size{200, 200});
    view->setPosition(Vec2{300, 600});
    view->setInnerContainerSize(engine::Size{200, 600});
    view->setInnerContainerPosition(Vec2{0, -400});
    root->addChild(view);
    button(view, "shown_row", Vec2{100, 500});
    button(view, "clipped_row", Vec2{100, 100});
    harness.runScene(scene);

    struct Case {
        Vec2 point;
        const char* node;
        const char* button;
    };
    const Case cases[] = {
        {{100, 100}, "plain", "plain"},
        {{100, 300}, "label", "labelled"},
        {{140, 340}, "labelled", "labelled"},
        {{100, 500}, "root", "-"},
        {{100, 700}, "disabled", "-"},
        {{100, 900}, "root", "-"},
        {{460, 60}, "dialog", "-"},
        {{500, 150}, "dialog_button", "dialog_button"},
        {{400, 700}, "shown_row", "shown_row"},
        // Where the clipped row would be, below the view: only the root is there.
        {{400, 300}, "root", "-"},
        {{-10, -10}, "-", "-"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nameOf(engine::nodeAt(scene, c.point)), c.node) << c.point.x << "," << c.point.y;
        EXPECT_EQ(nameOf(engine::buttonAt(scene, c.point)), c.button) << c.point.x << "," << c.point.y;
    }
}

} // namespace
