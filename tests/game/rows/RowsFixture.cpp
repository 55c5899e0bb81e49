/*
 * Brings the state shared across the process to a known start for each row and ad test: game
 * manager, settings, ad source, random seed, host bridge and log routing. The tests add nodes to
 * the empty scene it runs, while log lines and host calls are collected for logged and openedLinks
 * to search.
 */
#include "RowsFixture.h"

#include <memory>
#include <variant>

#include "App/Settings.h"
#include "Manager/GameManager.h"
#include "RecordingHost.h"
#include "engine/AutoreleasePool.h"
#include "engine/HostBridge.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/TextureCache.h"
#include "nend_module/NendNativeAdClient.h"
#include "nend_module/NendNativeAdLog.h"

namespace rowstest {

void RowsTest::SetUp()
{
    GameManager::getInstance()->resetForTests();
    Settings::getInstance()->reload();
    nend_module::NendNativeAdClient::setAdSource("data/house_ads.json");
    nend_module::NendNativeAdLog::setNativeLogLevel(nend_module::NendNativeAdLog::kError);
    engine::seedRandom(7);
    auto host = std::make_unique<RecordingHost>();
    // Taken before the move, which leaves host empty.
    host_ = host.get();
    engine::HostBridge::setCurrent(std::move(host));
    engine::setLogToStderr(false);
    // The sink captures this, so TearDown must replace it before the fixture is destroyed.
    engine::setLogSink([this](engine::LogLevel, const std::string& line) { log_.push_back(line); });
    scene_ = engine::Scene::create();
    harness_.runScene(scene_);
}

void RowsTest::TearDown()
{
    GameManager::getInstance()->resetForTests();
    nend_module::NendNativeAdClient::setAdSource("");
    nend_module::NendNativeAdClient::setLinkOpener(nullptr);
    engine::HostBridge::setCurrent(nullptr);
    engine::setLogSink({});
    engine::setLogToStderr(true);
}

void RowsTest::show(engine::Node* node, engine::Vec2 position)
{
    ASSERT_NE(node, nullptr);
    node->setPosition(position);
    scene_->addChild(node);
    engine::AutoreleasePool::current().drain();
}

bool RowsTest::logged(const std::string& line) const
{
    // A match anywhere in a line is enough, so callers pass just a fragment.
    for (const std::string& l : log_) {
        if (l.find(line) != std::string::npos) {
            return true;
        }
    }
    return false;
}

engine::Texture* RowsTest::texture(const std::string& path)
{
    return engine::TextureCache::getInstance()->addImage(path);
}

std::vector<std::string> RowsTest::openedLinks() const
{
    std::vector<std::string> links;
    for (const auto& call : host_->callsTo("openURL")) {
        // A call without arguments, or whose first is not a string, throws here and fails the
        // test.
        links.push_back(std::get<std::string>(call.args.at(0)));
    }
    return links;
}

} // namespace rowstest
