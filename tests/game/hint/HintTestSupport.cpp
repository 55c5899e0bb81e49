/*
 * Opens the hint dialog for the tests and reports what it did to its nodes, the host and the
 * speakers. A session begins before each test and ends after it; in between, open() builds a scene
 * with a counting button underneath and leaves the dialog itself to openIn(). The name "hint" ties
 * the parts together: the lookups start their paths from it and onClose removes the dialog by it.
 * Lookups search afresh on each call, so their results should not be kept past a close or a new
 * scene.
 */
#include "HintTestSupport.h"

#include <algorithm>
#include <ostream>

#include "GameSession.h"
#include "AppInfo/AppInfo.h"
#include "Layer/HintLayer.h"
#include "Manager/GameManager.h"
#include "Manager/StageManager.h"
#include "engine/AudioPlayer.h"
#include "engine/Button.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

namespace hinttest {

// Lets a failed comparison print a readable call, such as method(a, b). It stands in the namespace
// of HostCall so that the test library finds it by argument lookup.
std::ostream& operator<<(std::ostream& out, const HostCall& call)
{
    out << call.method << "(";
    for (std::size_t i = 0; i < call.args.size(); ++i) {
        out << (i ? ", " : "") << engine::toString(call.args[i]);
    }
    return out << ")";
}

void HintFixture::SetUp()
{
    host_ = GameSession::begin();
    // Several tests compare the effect log, which says little if sound is off. A fatal failure
    // here keeps the test body from running.
    ASSERT_TRUE(GameManager::getInstance()->isSoundEnable());
    clearEffects();
}

void HintFixture::TearDown()
{
    GameSession::end();
}

HintLayer* HintFixture::open(int stage)
{
    engine::Scene* scene = engine::Scene::create();
    engine::Button* below = engine::Button::create("image/play/bg_blue.png");
    below->setPosition(engine::Vec2{320, 568});
    // Counts finished presses only; a touch that merely begins on the button leaves the counter
    // alone.
    below->addTouchEventListener([this](engine::Ref*, engine::Button::TouchEventType type) {
        if (type == engine::Button::TouchEventType::ENDED) {
            ++belowPresses_;
        }
    });
    scene->addChild(below);
    // Added after the button, so the dialog lies above it and gets touches first. The scene runs
    // once both are in place.
    HintLayer* layer = openIn(*scene, stage);
    harness_.runScene(scene);
    return layer;
}

HintLayer* HintFixture::openIn(engine::Node& parent, int stage)
{
    // The callback keeps references to the fixture and to the parent, so both must outlive any
    // press of the close button. Removal happens while that press is still being handled.
    HintLayer* layer = HintLayer::create(stage, [this, &parent] {
        ++closes_;
        if (closeRemoves_) {
            parent.removeChildByName("hint");
        }
    });
    if (!layer) {
        ADD_FAILURE() << "no dialog";
        return nullptr;
    }
    layer->setName("hint");
    layer->setPosition(parent.getContentSize().width / 2, parent.getContentSize().height / 2);
    parent.addChild(layer);
    return layer;
}

HintLayer* HintFixture::dialog() const
{
    // A cast of null gives null, so a closed dialog and a node of another type both come back as
    // null.
    return dynamic_cast<HintLayer*>(harness_.find("hint"));
}

engine::Label* HintFixture::message() const
{
    return dynamic_cast<engine::Label*>(harness_.find("hint/message"));
}

engine::Sprite* HintFixture::word() const
{
    return dynamic_cast<engine::Sprite*>(harness_.find("hint/word"));
}

engine::Button* HintFixture::hintButton() const
{
    return dynamic_cast<engine::Button*>(harness_.find("hint/hint_button"));
}

engine::Button* HintFixture::closeButton() const
{
    return dynamic_cast<engine::Button*>(harness_.find("hint/close_button"));
}

bool HintFixture::headingRevealed() const
{
    // Textures are compared by pointer, which relies on the cache returning one shared object for
    // each file.
    engine::Texture* revealed = engine::TextureCache::getInstance()->addImage("image/hint/word2.png");
    engine::Texture* hidden = engine::TextureCache::getInstance()->addImage("image/hint/word.png");
    engine::Sprite* heading = word();
    // These are non-fatal checks because the fatal ones cannot be used in a function that returns
    // a value. The heading is therefore tested for null again below.
    EXPECT_TRUE(revealed && hidden && heading);
    EXPECT_TRUE(heading && (heading->getTexture() == revealed || heading->getTexture() == hidden));
    return heading && heading->getTexture() == revealed;
}

std::vector<HostCall> HintFixture::hostCalls() const
{
    std::vector<HostCall> calls;
    for (const RecordingHost::Call& call : host_->calls()) {
        calls.push_back(HostCall{call.method, call.args});
    }
    return calls;
}

std::vector<std::string> HintFixture::effects()
{
    return engine::AudioPlayer::getInstance().effectLog();
}

void HintFixture::clearEffects()
{
    engine::AudioPlayer::getInstance().clearEffectLog();
}

std::string HintFixture::hintOf(int stage)
{
    return StageManager::getInstance()->getStageInfo(stage).hint;
}

} // namespace hinttest
