// The harness itself: its temporary writable directory, drags spread over frames, and
// screenshots written as PNG files of the frame size.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "engine/ApplicationDelegate.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/FileUtils.h"
#include "engine/LayerColor.h"
#include "engine/MainThreadQueue.h"
#include "engine/MoveBy.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Touch.h"
#include "engine/testing/Harness.h"

namespace {

using engine::Vec2;
using engine::testing::Harness;
using engine::testing::HarnessOptions;

TEST(Harness, WritableDirectoryIsFreshAndRemovedAfterwards) {
    // Declared outside the inner block so that it outlives the harness, whose destruction at the
    // closing brace is what the last check is about.
    std::string path;
    {
        Harness harness;
        path = harness.writablePath();
        ASSERT_FALSE(path.empty());
        // Other tests append a file name straight to writablePath(), so the slash at the end has
        // to be part of it.
        EXPECT_EQ(path.back(), '/');
        EXPECT_EQ(engine::FileUtils::getInstance().getWritablePath(), path);
        EXPECT_TRUE(std::filesystem::is_directory(path));
        EXPECT_TRUE(std::filesystem::is_empty(path));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(Harness, DragMovesOncePerFrameAndEndsAtItsTarget) {
    Harness harness;
    harness.runScene(engine::Scene::create());
    std::vector<Vec2> seen;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](engine::Touch* touch, engine::Event*) {
        seen.push_back(touch->getLocation());
        // True claims the touch, which is what lets the moves and the end reach this listener.
        return true;
    };
    listener->onTouchMoved = [&](engine::Touch* touch, engine::Event*) {
        seen.push_back(touch->getLocation());
    };
    listener->onTouchEnded = [&](engine::Touch* touch, engine::Event*) {
        seen.push_back(touch->getLocation());
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    const auto start = harness.frame();
    harness.drag(Vec2{100, 100}, Vec2{100, 400}, 0.05); // three frames
    EXPECT_EQ(harness.frame() - start, 3u);
    // The touch begins at 100; 300 units over three frames then give a move of 100 in each, to
    // 200, 300 and 400. The end comes at the point of the last move, so 400 stands twice.
    EXPECT_EQ(seen, (std::vector<Vec2>{{100, 100}, {100, 200}, {100, 300}, {100, 400}, {100, 400}}));
}

// The screenshot has the frame's pixel size, whatever the design size.
TEST(Harness, ScreenshotWritesThePixelsOfTheFrame) {
    HarnessOptions options;
    options.frameWidth = 320;
    options.frameHeight = 568;
    Harness harness(options);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create(engine::Color4B{0, 200, 0, 255}));
    harness.runScene(scene);

    // The directory starts out empty, so screenshot has to create shots itself.
    const std::string png = harness.writablePath() + "shots/frame.png";
    ASSERT_TRUE(harness.screenshot(png));
    SDL_Surface* image = IMG_Load(png.c_str());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->w, 320);
    EXPECT_EQ(image->h, 568);
    // The loaded surface may have three or four bytes a pixel; RGBA32 fixes four, in the order
    // red, green, blue, alpha whatever the machine's byte order.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGBA32, 0);
    // Row 284 of 568 and column 160 of 320, the middle of the picture. Rows are stepped by pitch
    // because a surface may pad them.
    const auto* pixel = static_cast<const Uint8*>(rgba->pixels) + 284 * rgba->pitch + 160 * 4;
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 200);
    EXPECT_EQ(pixel[2], 0);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(image);
}

// A run that only needs the game's state steps the logic without drawing; a picture asked
// for still shows the state of that moment, and the next harness draws again.
TEST(Harness, WithoutDrawingFramesTickUndrawnAndPicturesStillDraw) {
    // Compares exactly and ignores alpha. A picture that cannot be loaded also gives false, so a
    // false only tells something about the pixel once a true from the same file has shown that it
    // loads.
    auto greenAt = [](const std::string& png, int x, int yFromBottom) {
        SDL_Surface* image = IMG_Load(png.c_str());
        if (!image) {
            return false;
        }
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGBA32, 0);
        // SDL counts rows from the top, the engine's y from the bottom: 20 in a picture 100 rows
        // high is row 79.
        const int row = rgba->h - 1 - yFromBottom;
        const auto* pixel = static_cast<const Uint8*>(rgba->pixels) + row * rgba->pitch + x * 4;
        const bool green = pixel[0] == 0 && pixel[1] == 200 && pixel[2] == 0;
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(image);
        return green;
    };
    {
        HarnessOptions options;
        options.draw = false;
        Harness harness(options);
        engine::Scene* scene = engine::Scene::create();
        engine::LayerColor* box = engine::LayerColor::create(engine::Color4B{0, 200, 0, 255}, 40, 40);
        scene->addChild(box);
        harness.runScene(scene);
        box->runAction(engine::MoveBy::create(0.5f, Vec2{200, 0}));
        harness.stepFrames(60);
        EXPECT_EQ(harness.drawnFrames(), 0u);
        EXPECT_FLOAT_EQ(box->getPositionX(), 200);

        const std::string png = harness.writablePath() + "moved.png";
        ASSERT_TRUE(harness.screenshot(png));
        // The box, 40 units wide, now covers x from 200 to 240, so 220 is its middle and 20 the
        // middle of where it stood before.
        EXPECT_TRUE(greenAt(png, 220, 20));
        EXPECT_FALSE(greenAt(png, 20, 20));

        // Whoever waits for the next drawn frame gets one, and only that one.
        bool read = false;
        engine::Director::getInstance()->runAfterNextDraw([&read] { read = true; });
        harness.stepFrames(1);
        EXPECT_TRUE(read);
        EXPECT_EQ(harness.drawnFrames(), 1u);
        // A moved box would call for a redraw in a harness that draws; here five frames leave the
        // count alone.
        box->setPositionX(0);
        harness.stepFrames(5);
        EXPECT_EQ(harness.drawnFrames(), 1u);
    }
    // Built after the first harness is gone, on the same Director singleton, to show that draw =
    // false does not outlast its harness. The count is 1 without a step because runScene itself
    // draws a frame.
    Harness drawing;
    drawing.runScene(engine::Scene::create());
    EXPECT_EQ(drawing.drawnFrames(), 1u);
}

TEST(Harness, TapNodeHitsTheMiddleOfANamedNode) {
    Harness harness;
    engine::Scene* scene = engine::Scene::create();
    engine::Node* layer = engine::Node::create();
    layer->setName("main_layer");
    layer->setPosition(Vec2{100, 200});
    scene->addChild(layer);
    engine::Node* button = engine::Node::create();
    button->setName("start");
    button->setContentSize(engine::Size{80, 40});
    // With the anchor in the middle, the position is the button's centre: 220, 300 in the layer,
    // which at 100, 200 makes 320, 500 in the scene.
    button->setAnchorPoint(Vec2{0.5f, 0.5f});
    button->setPosition(Vec2{220, 300});
    layer->addChild(button);
    harness.runScene(scene);

    std::vector<Vec2> seen;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](engine::Touch* touch, engine::Event*) {
        seen.push_back(touch->getLocation());
        return false;
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    EXPECT_TRUE(harness.tapNode("main_layer/start"));
    // A path that leads to no node gives false and sends no touch, so seen keeps its single entry.
    EXPECT_FALSE(harness.tapNode("main_layer/missing"));
    EXPECT_EQ(seen, (std::vector<Vec2>{{320, 500}}));
}

TEST(Harness, StepUntilWaitsForWorkFromAnotherThread) {
    Harness harness;
    bool delivered = false;
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The worker only posts; the flag is set when a step on the test's own thread runs the
        // task, so a plain bool is enough.
        engine::MainThreadQueue::shared().post([&] { delivered = true; });
    });
    EXPECT_TRUE(harness.stepUntil([&] { return delivered; }));
    worker.join();
    // A condition that stays false ends the wait at the limit of 0.05 seconds, with false as the
    // result.
    EXPECT_FALSE(harness.stepUntil([] { return false; }, 0.05));
}

// The game's delegate stops the frame loop in the background and restarts it on return.
class PausingDelegate : public engine::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override {
        scene = engine::Scene::create();
        scene->schedule([this](float) { ++ticks; }, "tick");
        engine::Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { engine::Director::getInstance()->stopAnimation(); }
    void applicationWillEnterForeground() override { engine::Director::getInstance()->startAnimation(); }
    engine::Scene* scene = nullptr;
    int ticks = 0;
};

TEST(Harness, BackgroundAndForegroundReachTheDelegate) {
    Harness harness;
    PausingDelegate delegate;
    ASSERT_TRUE(harness.start(delegate));
    EXPECT_NE(engine::Director::getInstance()->getRenderView(), nullptr) << "the harness's view stays";
    harness.stepFrames(3);
    EXPECT_EQ(harness.runningScene(), delegate.scene);
    EXPECT_EQ(delegate.ticks, 3);
    harness.enterBackground();
    harness.stepFrames(3);
    EXPECT_EQ(delegate.ticks, 3);
    harness.enterForeground();
    harness.stepFrames(3);
    // Three ticks before the background and three after it; the frames stepped in between are not
    // made up for.
    EXPECT_EQ(delegate.ticks, 6);
}

} // namespace
