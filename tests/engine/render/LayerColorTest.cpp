#include <SDL.h>
#include <SDL_image.h>

#include "RenderFixture.h"
#include "engine/Layer.h"
#include "engine/LayerColor.h"
#include "engine/Scene.h"
#include "engine/testing/Harness.h"

namespace {

using engine::Color4B;
using engine::LayerColor;
using engine::Size;
using engine::Vec2;
using render_test::near;
using render_test::pixelAt;
using render_test::SurfacePtr;

// The game's two ways of placing a layer: by its bottom-left corner (the default, anchor
// ignored) and by its centre once the ignore-anchor setting is turned off (the profile card's
// dimmer). Either way a visible-size colour layer covers the whole screen; its alpha is its
// opacity, and it does not fade its children.
TEST(LayerColorTest, CoversTheScreenPlacedEitherWayAndBlendsByItsAlpha) {
    engine::testing::Harness harness;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(LayerColor::create(Color4B{200, 100, 0, 255}));

    LayerColor* dim = LayerColor::create(Color4B{0, 0, 0, 200});
    EXPECT_EQ(dim->getContentSize(), Size(640, 1136));
    EXPECT_EQ(dim->getOpacity(), 200);
    EXPECT_TRUE(dim->isIgnoreAnchorPointForPosition());
    dim->setIgnoreAnchorPointForPosition(false);
    dim->setPosition(Vec2{320, 568});
    LayerColor* card = LayerColor::create(Color4B{255, 255, 255, 255}, 100, 100);
    card->setPosition(Vec2{270, 518}); // bottom-left corner: the card is centred on the screen
    dim->addChild(card);
    scene->addChild(dim);

    harness.runScene(scene);
    const std::string out = harness.writablePath() + "layers.png";
    ASSERT_TRUE(harness.screenshot(out));
    SurfacePtr loaded(IMG_Load(out.c_str()));
    ASSERT_TRUE(loaded);
    SurfacePtr png(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    auto at = [&](int x, int y) { return pixelAt(png.get(), x, 1135 - y); };
    // 55/255 of the orange below, at every corner of the screen.
    const Color4B dimmed{43, 22, 0, 255};
    for (Vec2 p : {Vec2{0, 0}, Vec2{639, 0}, Vec2{0, 1135}, Vec2{639, 1135}}) {
        EXPECT_TRUE(near(at(int(p.x), int(p.y)), dimmed)) << p.x << ", " << p.y;
    }
    EXPECT_TRUE(near(at(320, 568), {255, 255, 255, 255})) << "children keep their own opacity";
    EXPECT_TRUE(near(at(265, 568), dimmed));
}

} // namespace
