/*
 * Builds a title bar whose buttons are all created once and then shown or hidden by the setters. A
 * release passes the `buttonsEnabled` check and then runs the callback the scene has written, read
 * at that moment, so it may be set or replaced after create. The profile button instead opens the
 * cast list beside the bar, and `profileLayer` makes the back button close that list before it
 * leaves the scene.
 */
#include "Layer/HeaderLayer.h"

#include "Layer/ProfileLayer.h"

#include "Tools/ButtonActions.h"
#include "engine/Button.h"
#include "engine/Create.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace {

float widthOf(const engine::Node* node)
{
    return node ? node->getContentSize().width : 0.0f;
}

} // namespace

HeaderLayer* HeaderLayer::create()
{
    return engine::createWith(new HeaderLayer(), [&](HeaderLayer& header) {
        return header.init();
    });
}

bool HeaderLayer::init()
{
    if (!Layer::init()) {
        return false;
    }
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(engine::Vec2{0.5f, 0.5f});

    // The picture decides the bar's height.
    if (engine::Sprite* background = engine::Sprite::create("image/header/header.png")) {
        // Must come before w and h are read, as the buttons and title are placed from them.
        // Without the picture the bar keeps the size it got from Layer::init.
        setContentSize(background->getContentSize());
        background->setPosition(getContentSize().width / 2, getContentSize().height / 2);
        addChild(background);
    }
    const float w = getContentSize().width;
    const float h = getContentSize().height;

    titleLabel = engine::Label::createWithSystemFont("ヒッチハイカー事件事件事件事件", "", 26);
    titleLabel->setTextColor(engine::Color4B{255, 255, 255, 255});
    titleLabel->setPosition(w / 2, h / 2);
    titleLabel->setName("title_label");
    addChild(titleLabel);

    // Each button acts on a release that began on it, only while the bar takes releases.
    auto makeButton = [this](const char* image, const char* name, bool shown, std::function<void()> action) {
        engine::Button* button = engine::Button::create(image);
        if (!button) {
            button = engine::Button::create();
        }
        button->setName(name);
        button->setVisible(shown);
        // The condition is a function, not a value, so a later change of `buttonsEnabled` takes
        // effect on buttons already made.
        ButtonActions::onRelease(button, std::move(action), ButtonActions::Sound::Select,
                                 [this] { return buttonsEnabled; });
        addChild(button);
        return button;
    };

    backButton = makeButton("image/header/btn_back.png", "back_button", true, [this] {
        if (profileLayer) {
            // Back closes the cast list first; the scene's own back waits for the next press.
            profileLayer->removeFromParent();
            // Cleared so that the next press reaches onBack and the profile button can open a new
            // list.
            profileLayer.reset();
        } else if (onBack) {
            onBack();
        }
    });
    backButton->setPosition(widthOf(backButton) / 2 + 10, h / 2);
    // Left edge of the place shared by profile and help. A back button 80 wide is centred at 50,
    // so this is 50 + 40 + 12 = 102. It is computed once and stays put when back is hidden.
    const float besideBack = backButton->getPositionX() + widthOf(backButton) / 2 + 12;

    profileButton = makeButton("image/header/btn_prof.png", "profile_button", false, [this] { openProfile(); });
    // Both buttons in this place are aligned by their left edge, so different widths still start
    // at the same point.
    profileButton->setPosition(besideBack + widthOf(profileButton) / 2, h / 2);

    hintButton = makeButton("image/header/btn_hint.png", "hint_button", false, [this] {
        if (onHint) {
            onHint();
        }
    });
    hintButton->setPosition(w - widthOf(hintButton) / 2 - 10, h / 2);

    skipButton = makeButton("image/header/btn_skip.png", "skip_button", false, [this] {
        if (onSkip) {
            onSkip();
        }
    });
    // Same right margin of 10 as the hint button, hence the rule that one hides the other.
    skipButton->setPosition(w - widthOf(skipButton) / 2 - 10, h / 2);

    helpButton = makeButton("image/header/btn_hatena.png", "help_button", false, [this] {
        if (onHelp) {
            onHelp();
        }
    });
    helpButton->setPosition(besideBack + widthOf(helpButton) / 2, h / 2);
    return true;
}

void HeaderLayer::setTitle(const std::string& title)
{
    titleLabel->setString(title);
}

// Sets both states as given, with no exclusion between them, so a caller passes true for at most
// one.
void HeaderLayer::setButton(bool profile, bool help)
{
    profileButton->setVisible(profile);
    helpButton->setVisible(help);
}

void HeaderLayer::setHintButton(bool show)
{
    // Only showing touches the other button. The nested call passes false and so does not call
    // back, which keeps the two setters from recursing without end.
    if (show) {
        setSkipButton(false);
    }
    hintButton->setVisible(show);
}

void HeaderLayer::setSkipButton(bool show)
{
    if (show) {
        setHintButton(false);
    }
    skipButton->setVisible(show);
}

void HeaderLayer::setBack(bool show)
{
    backButton->setVisible(show);
}

void HeaderLayer::openProfile()
{
    // A list that is already held is not opened twice, and a bar without a parent has nowhere to
    // put one.
    if (profileLayer || !getParent()) {
        return;
    }
    ProfileLayer* list = ProfileLayer::create();
    list->setName("profile_list");
    // The list is a sibling of the bar, so it is centred in the parent's area and not in the
    // bar's.
    const engine::Size area = getParent()->getContentSize();
    list->setPosition(area.width / 2, area.height / 2);
    getParent()->addChild(list);
    profileLayer = list;
    // The header stays above the list, so that its back button closes it.
    setLocalZOrder(list->getLocalZOrder() + 1);
}
