/*
 * Builds one row of the chat in one of several forms: note, text, picture, stamp, question,
 * tutorial, button or advertisement. Each create function pairs a new row with its own init, which
 * sets the kind, measures its content and makes the row 640 wide and as high as that content
 * needs. The player's rows have their icon on the right, the others on the left. Parts that change
 * later get names, which selectTalk, deselectTalk, setTutoial and onAdLoaded use to find them. The
 * ad row also owns a client that answers after the row is built.
 */
#include "Layer/Talk.h"

#include "Ad/NendAd.h"
#include "App/Settings.h"
#include "Tools/ButtonActions.h"
#include "Tools/Pictures.h"
#include "nend_module/NendNativeAdBinder.h"
#include "nend_module/NendNativeAdClient.h"
#include "nend_module/NendNativeAdLog.h"
#include "nend_module/NendNativeLabel.h"
#include "engine/Button.h"
#include "engine/Create.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "engine/StringUtils.h"

namespace {

constexpr float kRowWidth = 640.0f;
// Drawn width of an icon; makeIcon scales each picture to it.
constexpr float kIconSize = 70.0f;
// Centre of the icon, from the speaker's screen edge and from the row's top edge.
constexpr float kIconInset = 45.0f;
constexpr float kIconFromTop = 35.0f;
// The bubble's outer edge stays this far from the speaker's screen edge.
constexpr float kBubbleInset = 110.0f;
constexpr float kBubblePadding = 20.0f;
// Line limit for a message. With the padding, its bubble is at most 340 wide.
constexpr float kTextWidth = 300.0f;
constexpr float kAdTextWidth = 450.0f;
constexpr float kTextFontSize = 26.0f;
constexpr float kNoteFontSize = 20.0f;
// Compared with a draw from 0 to 99.
constexpr int kRareStampPercent = 10;
// The ad row is 80 high; its icon hangs from the top like a message's.
constexpr engine::Vec2 kAdIconPosition{45.0f, 80.0f - 35.0f};

// These four names tie init to restyle: a part without its name is not recoloured.
constexpr const char* kBubbleName = "talk_bg";
constexpr const char* kIconName = "talk_icon";
constexpr const char* kLabelName = "talk_label";
constexpr const char* kTailName = "talk_fukidashi";
constexpr const char* kTutorialBgName = "tutorial_bg";
constexpr const char* kTutorialLabelName = "tutorial_label";
constexpr const char* kAdPrLabelName = "NendNativeAdPrLabel";
constexpr const char* kAdTextLabelName = "NendNativeAdShortTextLabel";

constexpr const char* kFrame = "image/play/setsumei_flame.png";
constexpr const char* kGreenBubble = "image/play/hukidashi_green01.png";
constexpr const char* kGreenTail = "image/play/hukidashi_green02.png";
constexpr const char* kWhiteBubble = "image/play/hukidashi_white01.png";
constexpr const char* kWhiteTail = "image/play/hukidashi_white02.png";
constexpr const char* kYellowBubble = "image/play/hukidashi_yellow01.png";
constexpr const char* kYellowTail = "image/play/hukidashi_yellow02.png";
constexpr const char* kStampYes = "image/play/stamp_yes.png";
constexpr const char* kStampNo = "image/play/stamp_no.png";
constexpr const char* kStampNoRare = "image/play/stamp_no_rare.png";

const engine::Color4B kBlack{0, 0, 0, 255};
const engine::Color4B kWhite{255, 255, 255, 255};

// A missing picture gives a plain node, which still takes a size and holds the text, so the layout
// goes on. It is centre-anchored to be placed like a real bubble.
engine::Node* bubbleOrEmpty(const std::string& path)
{
    if (engine::Scale9Sprite* bubble = engine::Scale9Sprite::create(path)) {
        return bubble;
    }
    auto* empty = engine::Node::create();
    empty->setAnchorPoint({0.5f, 0.5f});
    return empty;
}

// The zero size sets no limits, so the label is as large as its text until the caller sets a width
// or a box.
engine::Label* makeLabel(const std::string& text, float fontSize, const engine::Color4B& color,
                         engine::TextHAlignment hAlign, engine::TextVAlignment vAlign)
{
    engine::Label* label =
        engine::Label::createWithSystemFont(text, "", fontSize, engine::Size{0, 0}, hAlign, vAlign);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setTextColor(color);
    return label;
}

// Gives a bubble another picture and puts its shape back: setTexture resizes to the image.
void restyleBubble(engine::Node* bubble, const std::string& path)
{
    // The cast gives null for the plain node from bubbleOrEmpty, which has no picture to change.
    auto* nineSlice = dynamic_cast<engine::Scale9Sprite*>(bubble);
    if (!nineSlice) {
        return;
    }
    // Both are read before setTexture, which would otherwise have replaced the size they record.
    const engine::Vec2 position = nineSlice->getPosition();
    const engine::Size size = nineSlice->getContentSize();
    nineSlice->setTexture(path);
    nineSlice->setPosition(position);
    nineSlice->setContentSize(size);
}

void restyleTail(engine::Node* tail, const std::string& path)
{
    if (auto* sprite = dynamic_cast<engine::Sprite*>(tail)) {
        sprite->setTexture(path);
    }
}

} // namespace

// Defined here, below the ad headers, where the client and binder types are complete; a unique_ptr
// member cannot delete an incomplete type.
Talk::Talk() = default;

Talk::~Talk() = default;

Talk* Talk::create(int charaId, std::string text, std::string image, std::string charaName, int talkId)
{
    return engine::createWith(new Talk(), [&](Talk& row) {
        return row.init(charaId, std::move(text), std::move(image), std::move(charaName), talkId);
    });
}

Talk* Talk::createWithStamp(bool yes)
{
    return engine::createWith(new Talk(), [&](Talk& row) { return row.initWithStamp(yes); });
}

Talk* Talk::createWithAd()
{
    return engine::createWith(new Talk(), [&](Talk& row) { return row.initWithAd(); });
}

Talk* Talk::createWithButton(std::function<void()> callback)
{
    return engine::createWith(new Talk(), [&](Talk& row) {
        return row.initWithButton(std::move(callback));
    });
}

Talk* Talk::createWithQuestion(std::string question)
{
    return engine::createWith(new Talk(), [&](Talk& row) {
        return row.initWithQuestion(std::move(question));
    });
}

Talk* Talk::createWithTutorial(std::string text)
{
    return engine::createWith(new Talk(), [&](Talk& row) {
        return row.initWithTutorial(std::move(text));
    });
}

engine::Node* Talk::makeIcon(int chara)
{
    engine::Sprite* icon = spriteOrEmpty(engine::format("image/icon/icon_%d.png", chara));
    const float width = icon->getContentSize().width;
    // Avoids dividing by zero for an empty sprite. A picture 140 wide gets the scale 0.5; the same
    // factor applies to its height, so a picture that is not square keeps its proportions.
    if (width > 0) {
        icon->setScale(kIconSize / width);
    }
    return icon;
}

// Handles notes first and returns; otherwise it builds a bubble around a text or a picture, takes
// the row's height from it and sets icon, tail and bubble on the speaker's side.
bool Talk::init(int chara, std::string message, std::string imageName, std::string name, int lineId)
{
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    charaId = chara;
    text = std::move(message);
    image = std::move(imageName);
    charaName = std::move(name);
    talkId = lineId;

    // A note has no icon, bubble or tail, so restyle finds nothing to change in it.
    if (charaId == kNoteCharaId) {
        kind = NOTE;
        engine::Sprite* frame = spriteOrEmpty(kFrame);
        const engine::Size frameSize = frame->getContentSize();
        setContentSize({kRowWidth, frameSize.height});
        frame->setPosition(kRowWidth / 2, frameSize.height / 2);
        addChild(frame);
        engine::Label* label = makeLabel(text, kNoteFontSize, kWhite, engine::TextHAlignment::CENTER,
                                         engine::TextVAlignment::CENTER);
        // In the frame's coordinates, not the row's, because the label is added to the frame.
        label->setPosition(frameSize.width / 2, frameSize.height / 2);
        frame->addChild(label);
        return true;
    }

    // Decides both colour and side: green on the right for the player, white on the left for
    // anyone else.
    const bool player = charaId == kPlayerCharaId;
    engine::Node* icon = makeIcon(charaId);
    engine::Node* bubble = bubbleOrEmpty(player ? kGreenBubble : kWhiteBubble);
    bubble->setName(kBubbleName);

    // An image name takes precedence: the text is still stored, but not drawn.
    if (image.empty()) {
        kind = TEXT;
        engine::Label* label = makeLabel(text, kTextFontSize, kBlack, engine::TextHAlignment::LEFT,
                                         engine::TextVAlignment::TOP);
        // Wraps at 300; a short message keeps its own width, and so a narrow bubble.
        label->setWidth(kTextWidth);
        // Read after the width is set, so it includes the wrapped lines. Text of 300 by 60 gives a
        // bubble of 340 by 100.
        const engine::Size textSize = label->getContentSize();
        bubble->setContentSize(
            {textSize.width + 2 * kBubblePadding, textSize.height + 2 * kBubblePadding});
        label->setPosition(bubble->getContentSize().width / 2, bubble->getContentSize().height / 2);
        label->setName(kLabelName);
        bubble->addChild(label);
    } else {
        kind = PICTURE;
        engine::Sprite* picture = engine::Sprite::create("image/illust/" + image);
        // A picture that does not load is replaced by the ordinary refusing stamp.
        if (!picture) {
            picture = spriteOrEmpty(kStampNo);
        }
        const engine::Size pictureSize = picture->getContentSize();
        // The picture is drawn at half scale, so the bubble is built from half its size: 400 by
        // 300 gives 240 by 190.
        bubble->setContentSize({pictureSize.width / 2 + 2 * kBubblePadding,
                                pictureSize.height / 2 + 2 * kBubblePadding});
        picture->setScale(0.5f);
        picture->setPosition(bubble->getContentSize().width / 2, bubble->getContentSize().height / 2);
        bubble->addChild(picture);
    }

    const engine::Size bubbleSize = bubble->getContentSize();
    const float height = bubbleSize.height;
    // The bubble alone sets the height. The icon hangs from the top, so in a row less than 70 high
    // a square icon reaches below the row's bottom edge.
    setContentSize({kRowWidth, height});

    engine::Sprite* tail = spriteOrEmpty(player ? kGreenTail : kWhiteTail);
    tail->setName(kTailName);

    // The picture's own width, without the scale. For an icon 140 wide, the player's tail is
    // centred at 595 - 70 = 525, next to the bubble's edge at 530.
    const float iconWidth = icon->getContentSize().width;
    const float tailHeight = tail->getContentSize().height;
    if (player) {
        const float iconX = kRowWidth - kIconInset;
        icon->setPosition(iconX, height - kIconFromTop);
        tail->setPosition(iconX - iconWidth / 2, height - tailHeight / 2);
        // Puts the right edge at 640 - 110 = 530 whatever the width, so a wider bubble grows to
        // the left.
        bubble->setPosition(kRowWidth - bubbleSize.width / 2 - kBubbleInset, height / 2);
    } else {
        icon->setPosition(kIconInset, height - kIconFromTop);
        tail->setPosition(kIconInset + iconWidth / 2, height - tailHeight / 2);
        // The mirror case: the left edge stays at 110 and the bubble grows to the right.
        bubble->setPosition(bubbleSize.width / 2 + kBubbleInset, height / 2);
    }
    icon->setName(kIconName);
    addChild(icon);
    // Added before the bubble, so the bubble is drawn over the tail where they overlap.
    addChild(tail);
    addChild(bubble);
    return true;
}

// A stamp stands where the player's bubble would, without bubble or tail. Its parts get no names,
// so selecting the row does not change it.
bool Talk::initWithStamp(bool yes)
{
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    kind = STAMP;
    engine::Node* icon = makeIcon(kPlayerCharaId);
    const char* picture = kStampYes;
    if (!yes) {
        // A new draw for every refusing stamp: one time in ten the rare one.
        picture = engine::randomInt(0, 99) < kRareStampPercent ? kStampNoRare : kStampNo;
    }
    engine::Sprite* stamp = spriteOrEmpty(picture);
    const engine::Size stampSize = stamp->getContentSize();
    const float height = stampSize.height;
    setContentSize({kRowWidth, height});
    icon->setPosition(kRowWidth - kIconInset, height - kIconFromTop);
    stamp->setPosition(kRowWidth - stampSize.width / 2 - kBubbleInset, height / 2);
    addChild(icon);
    addChild(stamp);
    return true;
}

// The player's question in a bubble of fixed size. StartReasoningLayer relies on the height of the
// row to place the button under it.
bool Talk::initWithQuestion(std::string question)
{
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    // The same kind as a stamp, so the kind alone does not tell the two apart.
    kind = STAMP;
    constexpr float kBubbleWidth = 470.0f;
    constexpr float kBubbleHeight = 140.0f;
    engine::Node* icon = makeIcon(kPlayerCharaId);
    engine::Node* bubble = bubbleOrEmpty("image/play/popup/hukidashi.png");
    bubble->setContentSize({kBubbleWidth, kBubbleHeight});
    // A fixed text box: a long question never enlarges the bubble.
    engine::Label* label = makeLabel(question, kTextFontSize, kBlack, engine::TextHAlignment::LEFT,
                                     engine::TextVAlignment::TOP);
    // Ten less than the bubble on each side: 450 by 120 inside 470 by 140.
    label->setDimensions(450, 120);
    label->setPosition(kBubbleWidth / 2, kBubbleHeight / 2);
    bubble->addChild(label);
    setContentSize({kRowWidth, kBubbleHeight});
    engine::Sprite* tail = spriteOrEmpty("image/play/popup/hukidashi_01.png");

    const float iconX = kRowWidth - kIconInset;
    icon->setPosition(iconX, kBubbleHeight - kIconFromTop);
    tail->setPosition(iconX - icon->getContentSize().width / 2,
                      kBubbleHeight - tail->getContentSize().height / 2);
    // Centred at 640 - 235 - 110 = 295, so it spans 60 to 530.
    bubble->setPosition(kRowWidth - kBubbleWidth / 2 - kBubbleInset, kBubbleHeight / 2);
    addChild(icon);
    addChild(tail);
    addChild(bubble);
    return true;
}

// Builds a note-like row of double height whose text can be replaced later through setTutoial.
bool Talk::initWithTutorial(std::string message)
{
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    kind = TUTORIAL;
    engine::Sprite* frame = spriteOrEmpty(kFrame);
    frame->setScale(1.0f, 2.0f);
    // The frame is stretched to twice its height, but its content size stays the same, so the
    // row's height is doubled by hand: a frame 60 high gives a row of 120.
    const float height = 2 * frame->getContentSize().height;
    setContentSize({kRowWidth, height});
    frame->setPosition(kRowWidth / 2, height / 2);
    frame->setName(kTutorialBgName);
    addChild(frame);
    engine::Label* label = makeLabel(message, kNoteFontSize, kWhite, engine::TextHAlignment::CENTER,
                                     engine::TextVAlignment::CENTER);
    label->setPosition(kRowWidth / 2, height / 2);
    label->setName(kTutorialLabelName);
    // Added to the row, not to the frame, whose vertical stretch would distort the letters.
    addChild(label);
    return true;
}

void Talk::setTutoial(std::string message)
{
    // A row of another kind has no label of this name and is left as it is. Only the text changes
    // here; the row keeps the height it was built with.
    if (auto* label = dynamic_cast<engine::Label*>(getChildByName(kTutorialLabelName))) {
        label->setString(message);
    }
}

bool Talk::initWithButton(std::function<void()> callback)
{
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    kind = BUTTON;
    engine::Button* button = engine::Button::create("image/play/btn_suiri.png");
    if (!button) {
        // An empty button has no height, and the row then has none either.
        button = engine::Button::create();
    }
    const float height = button->getContentSize().height;
    setContentSize({kRowWidth, height});
    button->setPosition(kRowWidth / 2, height / 2);
    // The button takes over the callback; the row keeps no copy.
    ButtonActions::onRelease(button, std::move(callback));
    addChild(button);
    return true;
}

// Lays out an empty ad row and starts the request. The labels stay without text until onAdLoaded
// renders the answer into them.
bool Talk::initWithAd()
{
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    kind = AD;
    constexpr float kBubbleWidth = 470.0f;
    constexpr float kHeight = 80.0f;

    engine::Sprite* icon = spriteOrEmpty("image/icon/icon_ad.png");
    const float iconWidth = icon->getContentSize().width;
    // The same scaling as in makeIcon, with the same guard against a width of zero.
    if (iconWidth > 0) {
        icon->setScale(kIconSize / iconWidth);
    }

    nend_module::NendNativeLabel* prLabel = nend_module::NendNativeLabel::create();
    prLabel->setAnchorPoint({0.5f, 0.5f});
    prLabel->setTextColor(kWhite);
    prLabel->setSystemFontSize(20);
    prLabel->setName(kAdPrLabelName);

    nend_module::NendNativeLabel* textLabel = nend_module::NendNativeLabel::create();
    textLabel->setAnchorPoint({0.5f, 0.5f});
    textLabel->setWidth(kAdTextWidth);
    textLabel->setTextColor(kBlack);
    textLabel->setSystemFontSize(kTextFontSize);
    textLabel->setAlignment(engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
    textLabel->setName(kAdTextLabelName);

    engine::Node* bubble = bubbleOrEmpty(kWhiteBubble);
    // The size is fixed in advance, because the ad's text is not known yet.
    bubble->setContentSize({kBubbleWidth, kHeight});
    setContentSize({kRowWidth, kHeight});
    engine::Sprite* tail = spriteOrEmpty(kWhiteTail);

    icon->setPosition(kAdIconPosition);
    // Waits in the middle of the row; onAdLoaded moves it once an ad has arrived.
    prLabel->setPosition(kRowWidth / 2, kHeight / 2);
    tail->setPosition(kIconInset + iconWidth / 2, kHeight - tail->getContentSize().height / 2);
    // 235 + 110 = 345, so the 450-wide text place begins at 345 - 225 = 120.
    const engine::Vec2 bubbleCentre{kBubbleWidth / 2 + kBubbleInset, kHeight / 2};
    bubble->setPosition(bubbleCentre);
    // A line width is only a limit, so a short title is narrower than 450: the label hangs
    // from the left edge of its 450-wide place (centred on the bubble) to stay left-aligned.
    textLabel->setAnchorPoint({0.0f, 0.5f});
    textLabel->setPosition(bubbleCentre.x - kAdTextWidth / 2, bubbleCentre.y);
    addChild(icon);
    addChild(tail);
    addChild(bubble);
    // The labels belong to the row itself, since onAdLoaded looks for the mark among the row's own
    // children. Being added after the bubble, they are drawn over it.
    addChild(textLabel);
    addChild(prLabel);

    nend_module::NendNativeAdLog::setNativeLogLevel(1);
    NendAd::installKit();
    const Settings::Placement& placement = Settings::getInstance()->getTalkPlacement();
    adClient = std::make_unique<nend_module::NendNativeAdClient>(placement.apiKey, placement.spotId, 0);
    adBinder = std::make_unique<nend_module::NendNativeAdBinder>();
    // These have to be the names given to the two labels above, as they are how the binder refers
    // to them.
    adBinder->setPrText_Name(kAdPrLabelName);
    adBinder->setShortTitle_Name(kAdTextLabelName);
    // The client belongs to this row and drops its answer when the row goes, so `this` is
    // alive whenever the callback runs.
    adClient->loadAd([this](int resultCode, const std::string& message) {
        onAdLoaded(resultCode, message);
    });
    return true;
}

// On failure the row stays in the chat as it was laid out, with nothing rendered into its labels.
// The message is not used.
void Talk::onAdLoaded(int resultCode, const std::string&)
{
    if (resultCode != nend_module::NendNativeAdClient::kSuccess) {
        engine::log("nend failed");
        return;
    }
    // The binder is only lent for the call; the row goes on owning it.
    adClient->renderAdViews(this, adBinder.get());
    if (engine::Node* prLabel = getChildByName(kAdPrLabelName)) {
        // The advertising mark moves onto the ad icon and covers it.
        prLabel->setPosition(kAdIconPosition);
    }
}

// Marks the row in yellow, whoever speaks. The size and place of the bubble do not change.
void Talk::selectTalk()
{
    // The yellow tail is drawn for the left side, so the player's is mirrored.
    restyle(kYellowBubble, kYellowTail, charaId == kPlayerCharaId);
}

void Talk::deselectTalk()
{
    // The colours are worked out again from the speaker, so nothing has to be remembered on
    // selection. Passing false turns the player's mirrored tail back.
    const bool player = charaId == kPlayerCharaId;
    restyle(player ? kGreenBubble : kWhiteBubble, player ? kGreenTail : kWhiteTail, false);
}

void Talk::restyle(const std::string& bubblePath, const std::string& tailPath, bool mirrorTail)
{
    // Rows of this id are skipped before any lookup, whichever of the two calls was made.
    if (charaId == kNeverSelectedCharaId) {
        return;
    }
    engine::Node* bubble = getChildByName(kBubbleName);
    engine::Node* tail = getChildByName(kTailName);
    // Covers the kinds built without these names, such as notes, stamps, buttons and ads: for them
    // the call does nothing.
    if (!bubble || !tail) {
        return;
    }
    restyleBubble(bubble, bubblePath);
    restyleTail(tail, tailPath);
    // The flag counts for the player alone; another speaker's tail is not flipped in either state.
    if (charaId == kPlayerCharaId) {
        tail->setFlippedX(mirrorTail);
    }
    // A picture bubble has no label of this name, so the step is skipped for it.
    if (auto* label = dynamic_cast<engine::Label*>(bubble->getChildByName(kLabelName))) {
        label->setTextColor(kBlack);
    }
}
