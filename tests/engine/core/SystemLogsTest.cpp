// What SDL would print on the terminal during a run goes to the engine's log instead.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/ApplicationDelegate.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/RenderView.h"
#include "engine/Scene.h"

namespace {

// The least an application needs to run here: a small headless view and an empty scene. The test
// below runs it through Application, logs one message through SDL from the frame callback, and
// then looks for that message in the engine's log sink.
class HeadlessDelegate : public engine::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override {
        engine::Director* director = engine::Director::getInstance();
        director->setRenderView(engine::RenderView::createHeadless("logs_test", 32, 32));
        director->runWithScene(engine::Scene::create());
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

TEST(SystemLogs, SdlMessagesDuringARunReachTheLog) {
    std::vector<std::string> lines;
    // Set before the run starts, so it is in place when the message comes.
    engine::setLogSink([&](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    engine::ApplicationOptions options;
    options.headless = true;
    options.onFrame = [](std::uint64_t frame) {
        if (frame == 1) {
            // Critical is SDL's highest priority, so a level threshold does not hold it back.
            SDL_LogCritical(SDL_LOG_CATEGORY_VIDEO, "a message from SDL %d", 7);
            // Ends the run from inside it. The 0 comes back as the result of run().
            engine::Application::quit(0);
        }
    };
    HeadlessDelegate delegate;
    EXPECT_EQ(engine::Application().run(delegate, options), 0);
    engine::setLogSink({});
    // Looks for one whole line, with "SDL: " in front and the number filled in. Other lines may
    // have been logged around it.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "SDL: a message from SDL 7"), lines.end());
}

} // namespace
