// The engine names no application of its own: the writable directory, the resource lookup and
// the HTTP user agent come from the identity a run is given, and the defaults name nothing.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LoopbackHttpServer.h"
#include "TempDir.h"
#include "engine/AppIdentity.h"
#include "engine/Application.h"
#include "engine/ApplicationDelegate.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/RenderView.h"
#include "engine/Scene.h"
#include "engine/testing/Harness.h"

namespace {

namespace fs = std::filesystem;
using engine::AppIdentity;

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
public:
    // A null value unsets the variable, while "" sets it to empty. Only the pointer to the name is
    // kept, so the name must outlive this object, as a literal does.
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name)) {
            // Copied into a string, because the setenv below may invalidate the pointer that
            // getenv returned.
            old_ = old;
        }
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // Nothing saved means the variable did not exist, so it is removed again rather than left
    // empty.
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
    // A copy would restore the variable a second time, perhaps after someone else had changed it.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Reads where the engine put things, at launch, and ends the run.
class LookingDelegate : public engine::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override
    {
        engine::Director* director = engine::Director::getInstance();
        director->setRenderView(engine::RenderView::createHeadless("", 8, 8));
        director->runWithScene(engine::Scene::create());
        // Both paths are copied into fields during the run, so the test can compare them after run
        // has returned.
        writable = engine::FileUtils::getInstance().getWritablePath();
        resourceRoot = engine::FileUtils::getInstance().getResourceRoot();
        // This code is what run returns, and the test requires it to be 0.
        engine::Application::quit(0);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

    std::string writable;
    std::string resourceRoot;
};

// The version is fixed at 2.3, which the user agent test expects to find in the header.
AppIdentity named(const char* name, const char* variable = "", const char* writableFolder = "")
{
    AppIdentity app;
    app.name = name;
    app.version = "2.3";
    app.resourceRootVariable = variable;
    app.writableDirectoryName = writableFolder;
    return app;
}

TEST(AppIdentity, TheRunsWritableDirectoryAndResourcesFollowTheIdentityGiven)
{
    TempDir data;
    TempDir resources;
    // The link leads to the running test binary, whose file name is the folder expected for an
    // identity without a name.
    const std::string exeName = fs::read_symlink("/proc/self/exe").filename().string();
    // Keeps the folders made by the runs inside a temporary directory. It is declared after that
    // directory, so the variable is restored before the directory object is destroyed.
    ScopedEnv xdg("XDG_DATA_HOME", data.path().c_str());
    // Every variable a case could name points at `resources`.
    ScopedEnv game("SOME_GAME_RESOURCES", resources.path().c_str());
    ScopedEnv usual("TM_RESOURCES", resources.path().c_str());
    struct Case {
        const char* name;
        AppIdentity app;
        std::string folder;
        bool resourcesFromVariable;
    };
    const std::vector<Case> cases = {
        {"unnamed: the executable's name, no variable read", AppIdentity{}, exeName, false},
        {"named", named("some_game", "SOME_GAME_RESOURCES"), "some_game", true},
        {"a writable folder of its own", named("some_game", "", "Some Game Saves"), "Some Game Saves",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new delegate for each case, so paths read in an earlier run cannot satisfy the checks.
        LookingDelegate delegate;
        engine::ApplicationOptions options;
        options.app = c.app;
        options.headless = true;
        ASSERT_EQ(engine::Application().run(delegate, options), 0);
        EXPECT_EQ(delegate.writable, (data.path() / c.folder).string() + "/");
        EXPECT_TRUE(fs::is_directory(delegate.writable));
        if (c.resourcesFromVariable) {
            EXPECT_EQ(delegate.resourceRoot, resources.path().string());
        } else {
            // Where the root lies without a variable depends on the build's layout, so the test
            // only requires that it is not the directory the variables point to.
            EXPECT_NE(delegate.resourceRoot, resources.path().string());
        }
    }
    // Identity and writable path outlast the runs, so both are reset before the temporary
    // directories go away.
    AppIdentity::setCurrent({});
    engine::FileUtils::getInstance().setWritablePath("");
}

TEST(AppIdentity, InstalledResourcesLieUnderTheApplicationsName)
{
    // Two levels up from the binary: for /b/bin/t this is /b/share, and the resources go in
    // /b/share/some_game/Resources.
    const fs::path share = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "share";
    const fs::path installed = share / "some_game" / "Resources";
    // The test ends by deleting the whole share folder, so it may only go on when there was none
    // before.
    if (fs::exists(share)) {
        GTEST_SKIP() << "the build tree already has a share folder here";
    }
    fs::create_directories(installed);
    AppIdentity::setCurrent(named("some_game"));
    EXPECT_EQ(engine::FileUtils::findResourceRoot(), installed.string());
    // The folder is still on disk; only the name has changed, which proves that the name takes
    // part in the lookup.
    AppIdentity::setCurrent(named("other_game"));
    EXPECT_NE(engine::FileUtils::findResourceRoot(), installed.string());
    AppIdentity::setCurrent({});
    fs::remove_all(share);
}

TEST(AppIdentity, RequestsCarryTheUserAgentOfTheIdentityGiven)
{
    testsupport::LoopbackHttpServer server;
    server.route("/ua", testsupport::LoopbackHttpServer::Route::answer(200, "ok"));
    struct Case {
        const char* name;
        AppIdentity app;
        std::string header; // "" when none may be sent
    };
    // Without a version the header must end after the name, with no slash.
    AppIdentity unversioned = named("some_game");
    unversioned.version.clear();
    const std::vector<Case> cases = {
        {"named and versioned", named("some_game"), "User-Agent: some_game/2.3\r\n"},
        {"named only", unversioned, "User-Agent: some_game\r\n"},
        {"unnamed", AppIdentity{}, ""},
    };
    // Counts 1, 2, 3 along with the server. Exactly one new request per case means that the head
    // read below belongs to this case.
    int requests = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::testing::HarnessOptions options;
        options.app = c.app;
        engine::testing::Harness harness(options);
        bool answered = false;
        engine::HttpClient::getInstance().get(server.url("/ua"),
                                              [&](const engine::HttpResponse&) { answered = true; });
        // The callback sets the flag while the harness is being stepped. Going on without an
        // answer would leave no request head to examine.
        ASSERT_TRUE(harness.stepUntil([&] { return answered; }));
        ASSERT_EQ(server.requestCount("/ua"), ++requests);
        const std::string head = server.lastRequestHead("/ua");
        if (c.header.empty()) {
            EXPECT_EQ(head.find("User-Agent:"), std::string::npos) << head;
        } else {
            // The expected text includes the line end, so "some_game" alone does not match a
            // header that goes on with "/2.3".
            EXPECT_NE(head.find(c.header), std::string::npos) << head;
        }
    }
}

} // namespace
