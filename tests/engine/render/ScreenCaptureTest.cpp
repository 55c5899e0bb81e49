#include <filesystem>
#include <optional>

#include <SDL.h>
#include <SDL_image.h>

#include "RenderFixture.h"
#include "engine/LayerColor.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Utils.h"
#include "engine/testing/Harness.h"

namespace {

using engine::Color4B;
using render_test::near;
using render_test::pixelAt;
using render_test::SurfacePtr;

struct Result {
    bool ok;
    std::string path;
};

class ScreenCaptureTest : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    void start(int w, int h) {
        engine::testing::HarnessOptions options;
        options.frameWidth = w;
        options.frameHeight = h;
        harness_ = std::make_unique<engine::testing::Harness>(options);
        dir_ = harness_->writablePath();
    }
    void step() { harness_->stepFrames(1); }
    void capture(const std::string& name, std::optional<Result>& result) {
        engine::utils::captureScreen(
            [&result](bool ok, const std::string& path) { result = Result{ok, path}; }, name);
    }

    std::unique_ptr<engine::testing::Harness> harness_;
    std::filesystem::path dir_;
};

// The picture is the running scene at the window size in design units, whatever the window's
// own scale, with alpha: a black dimmer at 200 stays 200, untouched pixels stay clear. It is
// written during the next frame, the callback follows on the main thread, and a second capture
// overwrites the first.
TEST_P(ScreenCaptureTest, WritesThePngDuringTheNextFrame) {
    start(GetParam().first, GetParam().second);
    std::string red = render_test::writeImage(dir_, "red.png", 40, 40,
                                              {{0, 0, 40, 40, Color4B{255, 0, 0, 255}}});
    engine::Scene* scene = engine::Scene::create();
    engine::LayerColor* dim = engine::LayerColor::create(Color4B{0, 0, 0, 200}, 320, 1136);
    scene->addChild(dim);
    engine::Sprite* sprite = engine::Sprite::create(red);
    ASSERT_TRUE(sprite);
    sprite->setPosition(480, 568);
    scene->addChild(sprite);
    harness_->runScene(scene);
    step(); // idle: nothing left to draw

    std::optional<Result> result;
    capture("screenshot.png", result);
    const std::filesystem::path file = dir_ / "screenshot.png";
    EXPECT_FALSE(std::filesystem::exists(file));
    step();
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(result) << "the callback waits for the main-thread queue";
    step();
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->ok);
    EXPECT_EQ(result->path, file.string());

    {
        SurfacePtr loaded(IMG_Load(file.c_str()));
        ASSERT_TRUE(loaded);
        SurfacePtr png(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
        ASSERT_EQ(png->w, 640);
        ASSERT_EQ(png->h, 1136);
        EXPECT_TRUE(near(pixelAt(png.get(), 100, 100), {0, 0, 0, 200}));
        EXPECT_TRUE(near(pixelAt(png.get(), 480, 568), {255, 0, 0, 255}));
        EXPECT_EQ(pixelAt(png.get(), 600, 100).a, 0);
    }

    // A second capture of a changed screen replaces the file.
    dim->setColor({0, 0, 255});
    result.reset();
    capture("screenshot.png", result);
    step();
    step();
    ASSERT_TRUE(result && result->ok);
    SurfacePtr loaded(IMG_Load(file.c_str()));
    ASSERT_TRUE(loaded);
    SurfacePtr png(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    EXPECT_TRUE(near(pixelAt(png.get(), 100, 100), {0, 0, 200, 200}));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, ScreenCaptureTest,
                         ::testing::Values(std::pair{640, 1136}, std::pair{320, 568}));

// Without a running scene there is nothing to capture: the callback says so and no file
// appears.
TEST_F(ScreenCaptureTest, NoRunningSceneReportsFailure) {
    start(640, 1136);
    std::optional<Result> result;
    capture("nothing.png", result);
    step();
    step();
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->ok);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "nothing.png"));
}

} // namespace
