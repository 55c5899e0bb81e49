/*
 * Gives dialog tests a single timeline of sounds, host calls and callbacks, written as short text
 * entries. SetUp hooks the recording host so that calls become entries through note, which first
 * brings over any effects the audio log has gained; that keeps sounds in order with the rest. A
 * test opens its dialog with openOverButton, acts on it, and compares what takeTimeline hands
 * over. The remaining helpers measure a node's edges in world space and tell which picture it
 * shows.
 */
#include "DialogFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "GameSession.h"
#include "Manager/GameManager.h"
#include "engine/AudioPlayer.h"
#include "engine/Button.h"
#include "engine/FileUtils.h"
#include "engine/HostBridge.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

namespace dialogtest {

namespace {

// A missing or non-string argument yields the whole call in angle brackets, so the mismatch shows
// up readably in the compared timeline instead of throwing.
std::string text(const RecordingHost::Call& call, std::size_t index)
{
    const auto* value = call.args.size() > index ? std::get_if<std::string>(&call.args[index]) : nullptr;
    return value ? *value : "<" + toString(call) + ">";
}

} // namespace

// options() runs before harness_ exists, so it must not touch the harness.
DialogFixture::DialogFixture() : harness_(options()) {}

engine::testing::HarnessOptions DialogFixture::options()
{
    engine::testing::HarnessOptions options;
    options.frameWidth = kFrameWidth;
    // The showRectangle hook divides by the same constant to get back to design units, so the two
    // must stay equal.
    options.frameHeight = kFrameHeight;
    return options;
}

void DialogFixture::SetUp()
{
    // Sound on (a fresh store), so that every effect the dialogs ask for is heard.
    host_ = GameSession::begin(false);
    ASSERT_TRUE(GameManager::getInstance()->isSoundEnable());
    // soundsSeen_ is an index into this log. Clearing the log after sounds have been flushed would
    // leave the index too high and hide new effects.
    engine::AudioPlayer::getInstance().clearEffectLog();

    host_->onCall("showRectangle", [this](const RecordingHost::Call& call) {
        const float* y = call.args.empty() ? nullptr : std::get_if<float>(&call.args[0]);
        const bool* flag = call.args.size() < 2 ? nullptr : std::get_if<bool>(&call.args[1]);
        // A failure returns from this callback only, so a malformed call leaves no entry.
        ASSERT_TRUE(y && flag) << toString(call);
        EXPECT_TRUE(*flag) << toString(call);
        // Back to design units through the frame height; two decimals show a wrong factor.
        const double design = static_cast<double>(*y) * 1136.0 / kFrameHeight;
        char buffer[32];
        // %g drops trailing zeros: 200.00 becomes "show 200" and 123.456 becomes "show 123.46".
        std::snprintf(buffer, sizeof buffer, "show %g", std::round(design * 100) / 100);
        note(buffer);
    });
    host_->onCall("hideRectangle", [this](const RecordingHost::Call&) { note("hide"); });
    host_->onCall("sendScreen", [this](const RecordingHost::Call& call) { note("screen " + text(call, 0)); });
    host_->onCall("sendEvent", [this](const RecordingHost::Call& call) {
        note("event " + text(call, 0) + "/" + text(call, 1) + "/" + text(call, 2));
    });
    host_->onCall("showInterstitial", [this](const RecordingHost::Call&) { note("interstitial"); });
    host_->onCall("shareTwitter", [this](const RecordingHost::Call& call) {
        note("share " + text(call, 0) + "|" + text(call, 1));
        // Runs after the share entry is written, so whatever it sets off comes later in the
        // timeline.
        if (duringShare_) {
            duringShare_();
        }
    });
}

void DialogFixture::TearDown()
{
    // The hooks capture this fixture, so the host is taken out of the bridge before the fixture
    // goes away.
    engine::HostBridge::setCurrent(nullptr);
    GameManager::getInstance()->resetForTests();
}

// The button goes in first, at the same point as the dialog, so it lies underneath. A "below"
// entry therefore means that a tap got through the dialog.
engine::Scene* DialogFixture::openOverButton(engine::Node* dialog)
{
    engine::Scene* scene = engine::Scene::create();
    engine::Button* below = engine::Button::create("image/play/bg_blue.png");
    below->setPosition(engine::Vec2{320, 568});
    below->setName("below");
    below->addTouchEventListener([this](engine::Ref*, engine::Button::TouchEventType type) {
        if (type == engine::Button::TouchEventType::ENDED) {
            note("below");
        }
    });
    scene->addChild(below);
    dialog->setName("dialog");
    dialog->setPosition(320, 568);
    scene->addChild(dialog);
    harness_.runScene(scene);
    return scene;
}

void DialogFixture::flushSounds()
{
    const std::vector<std::string>& effects = engine::AudioPlayer::getInstance().effectLog();
    // The index persists between calls, so each effect is copied once.
    for (; soundsSeen_ < effects.size(); ++soundsSeen_) {
        // "se_select.mp3" -> "♪select"
        std::string name = effects[soundsSeen_];
        if (name.rfind("se_", 0) == 0) {
            name.erase(0, 3);
        }
        // The length check keeps a name that is nothing but ".mp3" from becoming empty.
        if (name.size() > 4 && name.ends_with(".mp3")) {
            name.erase(name.size() - 4);
        }
        timeline_.push_back("♪" + name);
    }
}

void DialogFixture::note(const std::string& entry)
{
    flushSounds();
    timeline_.push_back(entry);
}

// The returned function holds a pointer to this fixture and must not be called after it is gone.
std::function<void()> DialogFixture::noting(std::string name)
{
    return [this, name = std::move(name)] { note(name); };
}

std::vector<std::string> DialogFixture::takeTimeline()
{
    // Picks up effects played since the last note; the exchange then leaves an empty timeline for
    // the next step.
    flushSounds();
    return std::exchange(timeline_, {});
}

float DialogFixture::worldTop(const engine::Node* node)
{
    // Local y starts at the bottom edge, so the top lies at the content height. The conversion
    // brings in the position and scale of the node and its parents.
    return node->convertToWorldSpace(engine::Vec2{0, node->getContentSize().height}).y;
}

float DialogFixture::worldBottom(const engine::Node* node)
{
    return node->convertToWorldSpace(engine::Vec2{0, 0}).y;
}

float DialogFixture::worldLeft(const engine::Node* node)
{
    return node->convertToWorldSpace(engine::Vec2{0, 0}).x;
}

float DialogFixture::worldRight(const engine::Node* node)
{
    return node->convertToWorldSpace(engine::Vec2{node->getContentSize().width, 0}).x;
}

engine::Vec2 DialogFixture::worldCentre(const engine::Node* node)
{
    return engine::testing::Harness::centreOf(node);
}

bool DialogFixture::shows(const engine::Node* node, const std::string& image)
{
    const auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    engine::Texture* texture = engine::TextureCache::getInstance()->addImage(image);
    // Compares texture pointers, relying on the cache to return the same object for the same
    // picture. The null checks keep a failed load from matching a sprite that has no texture.
    return sprite && texture && sprite->getTexture() == texture;
}

} // namespace dialogtest
