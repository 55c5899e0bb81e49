/*
 * Sets the engine up for the game at launch and takes the game's parts down at the end. Launch
 * goes from the view through search paths and HTTP limits to scene routes and controls, and runs
 * the splash last, when all of these are in place. Termination first stops the pending request,
 * then shuts down the game manager and drops the controls.
 */
#include "App/AppDelegate.h"

#include <algorithm>
#include <memory>

#include "App/GameOptions.h"
#include "App/Settings.h"
#include "AppInfo/AppInfo.h"
#include "Manager/GameManager.h"
#include "Scene/Splash.h"
#include "Tools/DesktopControls.h"
#include "Tools/SceneRouter.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/RenderView.h"

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() = default;

engine::ContextAttributes AppDelegate::contextAttributes() const
{
    engine::ContextAttributes attributes;
    attributes.redBits = 8;
    attributes.greenBits = 8;
    attributes.blueBits = 8;
    attributes.alphaBits = 8;
    attributes.depthBits = 24;
    attributes.stencilBits = 8;
    return attributes;
}

bool AppDelegate::applicationDidFinishLaunching()
{
    engine::Director* director = engine::Director::getInstance();
    // A view that is already set is kept, and only its design resolution is changed below.
    if (!director->getRenderView()) {
        const engine::Size frame = engine::Application::getFrameSize();
        const int width = static_cast<int>(frame.width);
        const int height = static_cast<int>(frame.height);
        // Only the window takes the context attributes; a headless view gets just the name and the
        // size.
        std::unique_ptr<engine::RenderView> view =
            engine::Application::isHeadless()
                ? engine::RenderView::createHeadless(GameOptions::kName, width, height)
                : engine::RenderView::createWindow(GameOptions::kName, width, height,
                                                   contextAttributes());
        // Without a view the launch fails here, before search paths, settings or scenes are
        // touched.
        if (!view) {
            return false;
        }
        director->setRenderView(std::move(view));
    }
    // Show-all scales by the smaller ratio: a 1280 x 1136 frame gives min(2, 1) = 1, so the whole
    // design is visible with empty bands at the sides.
    director->getRenderView()->setDesignResolutionSize(
        GameOptions::kDesignWidth, GameOptions::kDesignHeight, engine::ResolutionPolicy::ShowAll);
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0f / 60.0f);

    engine::log("##############START!!!!!!!!!!!");

    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.addSearchPath("sound");
    files.addSearchPath("data");
    files.addSearchPath("font");

    // Every request (the app master's, the house ads') keeps to the HTTP client's limit for a
    // whole request, unless settings.json gives this build its own.
    if (const long limitMs = Settings::getInstance()->getRequestTimeoutMs(); limitMs > 0) {
        engine::HttpSettings http = engine::HttpClient::getInstance().settings();
        http.totalTimeoutMs = limitMs;
        // Connecting is part of the whole request, so its limit may not be the longer one: with a
        // limit of 5000, a connect limit of 10000 drops to 5000, while one of 3000 stays.
        http.connectTimeoutMs = std::min(http.connectTimeoutMs, limitMs);
        engine::HttpClient::getInstance().setSettings(http);
    }

    // Registered before the first scene runs, so the routes are there when a scene wants to move
    // on.
    SceneRouter::registerGameScenes();
    controls = std::make_unique<DesktopControls>();
    director->runWithScene(Splash::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground()
{
    engine::Director::getInstance()->stopAnimation();
}

void AppDelegate::applicationWillEnterForeground()
{
    engine::Director::getInstance()->startAnimation();
}

void AppDelegate::applicationWillTerminate()
{
    // A late app-master answer would start the title in an engine that is going away.
    AppInfo::getInstance()->cancelRequest();
    GameManager::getInstance()->shutdown();
    // Dropped here rather than left to the destructor, so the controls go while the engine is
    // still there.
    controls.reset();
}
