/*
 * Builds one character's card and stacks its parts from the top edge downwards, each position
 * worked out from the part above it. init loads the name list, then branches on whether the id has
 * a name of its own: such a character gets a picture of words, another gets the passed name and an
 * ad node borrowed from GameManager. The share button only passes on a path, so saveScreenShot has
 * to run, and a frame has to pass, before this card's picture is there. Closing removes the layer,
 * which leads to onExit and the request to drop unused textures.
 */
#include "Layer/ProfileDetailLayer.h"

#include <functional>
#include <utility>

#include "Ad/NendAd.h"
#include "App/Settings.h"
#include "Content/JsonReader.h"
#include "Layer/DialogShape.h"
#include "Manager/GameManager.h"
#include "Manager/NativeManager.h"
#include "Tools/ButtonActions.h"
#include "Tools/Pictures.h"
#include "engine/Button.h"
#include "engine/Create.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/StringUtils.h"
#include "engine/Utils.h"

namespace {

constexpr const char* kNamesFile = "data/CharacterNames.json";
constexpr float kNameFontSize = 30;
constexpr float kIconToName = 10;
constexpr float kNameToAd = 20;
// Applied twice: to the ad node itself and to the height used for placing it.
constexpr float kAdScale = 0.75f;

} // namespace

ProfileDetailLayer* ProfileDetailLayer::create(int characterId, std::string name)
{
    // The name is moved on into init, so this lambda is good for a single run.
    return engine::createWith(new ProfileDetailLayer(), [&](ProfileDetailLayer& layer) {
        return layer.init(characterId, std::move(name));
    });
}

std::vector<std::string> ProfileDetailLayer::characterNames()
{
    // The result has six entries from the start, so an id from 0 to 5 can index it whatever the
    // file holds; an entry that is not filled stays an empty string.
    std::vector<std::string> names(kNamedCharacters);
    picojson::value json;
    std::string error;
    const std::string text = engine::FileUtils::getInstance().getStringFromFile(kNamesFile);
    // Valid JSON that is not an array is refused here too, because the get below needs the type to
    // match.
    if (!JsonReader::parse(text, json, error) || !json.is<picojson::array>()) {
        engine::log("profile: no character names in %s (%s)", kNamesFile, error.c_str());
        return names;
    }
    const picojson::array& list = json.get<picojson::array>();
    // Stops at the shorter of the two: a list of 4 fills 0 to 3 and leaves 4 and 5 empty, a list
    // of 9 is read up to 5. An entry that is not a string is skipped without shifting the later
    // ones.
    for (std::size_t i = 0; i < names.size() && i < list.size(); ++i) {
        if (list[i].is<std::string>()) {
            names[i] = list[i].get<std::string>();
        }
    }
    return names;
}

std::string ProfileDetailLayer::shareText(const std::string& name)
{
    // With an empty name the brackets remain, with nothing between them.
    return engine::format("人物紹介「%s」\n#zanmo男", name.c_str());
}

bool ProfileDetailLayer::init(int characterId, std::string name)
{
    if (!DialogShape::initDialog(*this, engine::Color4B{0, 0, 0, 200})) {
        return false;
    }
    const float w = getContentSize().width;
    const float h = getContentSize().height;
    const std::vector<std::string> names = characterNames();

    engine::Node* card = spriteOrEmpty("image/profile/detail/base.png");
    card->setPosition(w / 2, h / 2);
    card->setName("card");
    addChild(card);
    // From here on positions are in the card's own space, with y running from 0 at the bottom to
    // ch at the top.
    const float cw = card->getContentSize().width;
    const float ch = card->getContentSize().height;

    engine::Node* background = spriteOrEmpty(engine::format("image/profile/detail/bg_%d.png", characterId));
    // Top edge flush with the card's: on a card 900 high, a backdrop 300 high is centred at 750.
    // An icon 100 high is then centred at 700.
    background->setPosition(cw / 2, ch - background->getContentSize().height / 2);
    background->setName("background");
    card->addChild(background);

    // The icon's top edge on the backdrop's middle.
    engine::Node* icon = spriteOrEmpty(engine::format("image/icon/icon_%d.png", characterId));
    const float iconHeight = icon->getContentSize().height;
    icon->setPosition(cw / 2, background->getPositionY() - iconHeight / 2);
    icon->setName("icon");
    card->addChild(icon);

    // Guards the index below: a negative id or one from 6 up counts as unnamed.
    const bool named = characterId >= 0 && characterId < kNamedCharacters;
    if (named) {
        // Replaces the passed name for the share text as well, since the share handler copies this
        // variable.
        name = names[static_cast<std::size_t>(characterId)];
    }
    // Made for a named character too, though hidden, because its position places the words
    // picture.
    engine::Label* label = engine::Label::createWithSystemFont(name, "", kNameFontSize);
    label->setTextColor(engine::Color4B{0, 0, 0, 255});
    const float labelHeight = label->getContentSize().height;
    // With the icon centred at 700 and 100 high, and a label 36 high: 700 - 50 - 10 - 18 = 622.
    label->setPosition(cw / 2, icon->getPositionY() - iconHeight / 2 - kIconToName - labelHeight / 2);
    label->setVisible(!named);
    label->setName("name_label");
    card->addChild(label);

    if (named) {
        // The picture's top edge on the (hidden) name's middle.
        engine::Node* words = spriteOrEmpty(engine::format("image/profile/detail/word_%d.png", characterId));
        words->setPosition(cw / 2, label->getPositionY() - words->getContentSize().height / 2);
        words->setName("words");
        card->addChild(words);
    } else {
        const Settings::Placement& placement = Settings::getInstance()->getProfilePlacement();
        // Without a node the card simply has no ad; nothing is placed below it, so the layout does
        // not change.
        if (NendAd* node = GameManager::getInstance()->getNendAd(placement.apiKey, placement.spotId, 0)) {
            // The cache lends one node to every card: a card still holding it gives it up. The
            // node goes back to the cache when its card is destroyed.
            if (node->getParent()) {
                node->removeFromParentAndCleanup(false);
            }
            node->setScale(kAdScale);
            // The content size does not include the scale. A node 100 high takes up 75, so below a
            // label at 622 it is centred at 622 - 18 - 20 - 37.5 = 546.5.
            const float adHeight = node->getContentSize().height * kAdScale;
            node->setPosition(cw / 2, label->getPositionY() - labelHeight / 2 - kNameToAd - adHeight / 2);
            card->addChild(node);
        }
    }

    engine::Button* close = buttonOrEmpty("image/profile/detail/btn_close.png");
    close->setPosition(engine::Vec2{close->getContentSize().width / 2, close->getContentSize().height / 2});
    close->setName("close_button");
    ButtonActions::onRelease(close, [this] { removeFromParent(); });
    card->addChild(close);

    engine::Button* share = buttonOrEmpty("image/profile/detail/btn_tw.png");
    share->setPosition(
        engine::Vec2{cw - share->getContentSize().width / 2, share->getContentSize().height / 2});
    share->setName("share_button");
    // The name is captured by copy, as init's own variable is gone by the time the button is
    // released. The path is put together at that moment.
    ButtonActions::onRelease(share, [name] {
        const std::string path = engine::FileUtils::getInstance().getWritablePath() + kScreenshotFile;
        NativeManager::shareTwitter(shareText(name), path, [] {});
    });
    card->addChild(share);

    DialogShape::swallowTouches(*this);
    return true;
}

void ProfileDetailLayer::saveScreenShot()
{
    // No callback is passed, so the card is not told when the file is written. The share handler
    // builds its path from the same constant; the two must stay equal.
    engine::utils::captureScreen(nullptr, kScreenshotFile);
}

void ProfileDetailLayer::onExit()
{
    // The card closes itself, unseen by the scene change that would sweep the cache; its
    // backdrop and words show nowhere else.
    if (engine::Director::isAlive()) {
        engine::Director::getInstance()->removeUnusedTexturesAtFrameEnd();
    }
    // Outside the condition, because the base class has to finish its own exit in either case.
    engine::LayerColor::onExit();
}
