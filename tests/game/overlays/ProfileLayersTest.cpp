/*
 * Opens the profile card and the cast list in a headless engine and checks their layout, sharing,
 * touch handling and saved screenshot. Tests find nodes by path under "overlay", the name show
 * gives the layer, and compare edges in world coordinates. Taps go through the harness, and their
 * effects are read from the recording host, from `ran_` or from the node tree. The screenshot test
 * works on pixels instead: load decodes a PNG into a fixed byte order that pixel depends on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <picojson.h>

#include "Ad/NendAd.h"
#include "App/Settings.h"
#include "Layer/ProfileDetailLayer.h"
#include "Layer/ProfileLayer.h"
#include "Manager/GameManager.h"
#include "OverlayTestSupport.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Scene.h"

namespace {

using engine::Vec2;
using overlaytest::OverlayFixture;

// Lets unique_ptr release surfaces through SDL, so a test that stops at a failed ASSERT still
// frees them.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Gives null when the file is missing or can't be decoded. Otherwise the picture is converted to
// four bytes a pixel in the order red, green, blue, alpha, whatever the PNG held, and the first
// surface is freed on return.
Surface load(const std::string& path)
{
    Surface raw(IMG_Load(path.c_str()));
    return raw ? Surface(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0)) : nullptr;
}

SDL_Color pixel(const SDL_Surface* s, int x, int y)
{
    // Rows are `pitch` bytes apart, which may be more than the width times 4. With a pitch of
    // 2560, pixel (5, 568) starts at byte 568 * 2560 + 20 = 1454100. Row 0 is the top one, and x
    // and y must lie inside the surface.
    const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    return SDL_Color{p[0], p[1], p[2], p[3]};
}

class ProfileLayersTest : public OverlayFixture {
protected:
    // The names the content pipeline wrote for characters 0 to 5.
    static std::vector<std::string> packagedNames()
    {
        picojson::value json;
        const std::string text = engine::FileUtils::getInstance().getStringFromFile("data/CharacterNames.json");
        // picojson returns its error text, so an empty string means the file was parsed.
        EXPECT_TRUE(picojson::parse(json, text).empty());
        std::vector<std::string> names;
        for (const picojson::value& name : json.get<picojson::array>()) {
            names.push_back(name.get<std::string>());
        }
        return names;
    }
    engine::Node* card(const std::string& path = "overlay") const { return harness_->find(path + "/card"); }
    // Asks the manager for the ad with the profile placement's own key and spot, so the node can
    // be compared by address with whatever a card holds.
    NendAd* profileAd() const
    {
        const Settings::Placement& placement = Settings::getInstance()->getProfilePlacement();
        return GameManager::getInstance()->getNendAd(placement.apiKey, placement.spotId, 0);
    }
    std::string screenshotPath() const { return harness_->writablePath() + ProfileDetailLayer::kScreenshotFile; }
    // Taps share on the open card and checks the text and the picture path handed to the host. A
    // failed ASSERT in here leaves only this helper; the calling test goes on.
    void expectShares(const std::string& name)
    {
        // Forget earlier calls, so that the count of one below covers this tap alone.
        host_->clear();
        ASSERT_TRUE(harness_->tapNode("overlay/card/share_button"));
        const auto shares = callsTo("shareTwitter");
        ASSERT_EQ(shares.size(), 1u) << name;
        EXPECT_EQ(std::get<std::string>(shares[0].args.at(0)), "人物紹介「" + name + "」\n#zanmo男");
        EXPECT_EQ(std::get<std::string>(shares[0].args.at(1)), screenshotPath());
    }
};

// Characters 0 to 5: backdrop flush with the card's top, the icon's top on the backdrop's
// middle, the words picture where the hidden name would be; the share names them.
TEST_F(ProfileLayersTest, NamedCharactersShowTheirWordsAndShareTheirName)
{
    const std::vector<std::string> names = packagedNames();
    // The loop indexes `names` by character, so a short list has to stop the test here.
    ASSERT_EQ(names.size(), 6u);
    for (int id = 0; id < 6; ++id) {
        SCOPED_TRACE("character " + std::to_string(id));
        // The name passed in is a decoy: the label is expected to hold the packaged name instead.
        ProfileDetailLayer* layer = ProfileDetailLayer::create(id, "ignored");
        show(layer);
        EXPECT_EQ(layer->getColor(), (engine::Color3B{0, 0, 0}));
        EXPECT_EQ(layer->getOpacity(), 200);
        engine::Node* base = card();
        engine::Node* background = harness_->find("overlay/card/background");
        engine::Node* icon = harness_->find("overlay/card/icon");
        auto* label = dynamic_cast<engine::Label*>(harness_->find("overlay/card/name_label"));
        engine::Node* words = harness_->find("overlay/card/words");
        engine::Node* close = harness_->find("overlay/card/close_button");
        engine::Node* share = harness_->find("overlay/card/share_button");
        // All of these are dereferenced below, so one missing node ends the test here.
        ASSERT_TRUE(base && background && icon && label && words && close && share);
        EXPECT_TRUE(shows(base, "image/profile/detail/base.png"));
        EXPECT_TRUE(shows(background, "image/profile/detail/bg_" + std::to_string(id) + ".png"));
        EXPECT_TRUE(shows(icon, "image/icon/icon_" + std::to_string(id) + ".png"));
        EXPECT_TRUE(shows(words, "image/profile/detail/word_" + std::to_string(id) + ".png"));
        EXPECT_EQ(worldCentre(base), (Vec2{320, 568}));
        EXPECT_FLOAT_EQ(worldTop(background), worldTop(base));
        EXPECT_FLOAT_EQ(worldTop(icon), worldCentre(background).y);
        EXPECT_FALSE(label->isVisible());
        EXPECT_EQ(label->getString(), names[static_cast<std::size_t>(id)]);
        // The hidden label still takes part in the layout: it hangs 10 below the icon, and the
        // words picture starts at its middle.
        EXPECT_FLOAT_EQ(worldTop(label), worldBottom(icon) - 10);
        EXPECT_FLOAT_EQ(worldTop(words), worldCentre(label).y);
        EXPECT_EQ(profileAd()->getParent(), nullptr) << "no ad on a named card";
        // Close sits in the card's bottom left corner and share in its bottom right, with no
        // margin.
        EXPECT_EQ((Vec2{worldLeft(close), worldBottom(close)}), (Vec2{worldLeft(base), worldBottom(base)}));
        EXPECT_EQ((Vec2{worldRight(share), worldBottom(share)}), (Vec2{worldRight(base), worldBottom(base)}));
        expectShares(names[static_cast<std::size_t>(id)]);
    }
}

// Any other character shows the name it was opened with and the profile ad, three quarters of
// its size, 20 below the name; the share names it. The ad is lent: one node, passed from card
// to card, and the cache's again when the cards are gone.
TEST_F(ProfileLayersTest, OtherCharactersShowTheirNameAndTheBorrowedAd)
{
    struct Case {
        int id;
        std::string name;
    };
    // Fetched before a card is open; the same pointer then serves to follow the ad from card to
    // card.
    NendAd* ad = profileAd();
    ASSERT_NE(ad, nullptr);
    // 6 and 7 come with an empty name, which must be shown and shared as it is. 42 and -1 lie
    // outside the cast list, and a negative id must not be taken for a named character.
    for (const Case& c : {Case{6, ""}, Case{7, ""}, Case{42, "ゲスト"}, Case{-1, "だれか"}}) {
        SCOPED_TRACE("character " + std::to_string(c.id));
        // Each pass runs a new scene, so the ad has to leave the previous card before this one can
        // hold it.
        show(ProfileDetailLayer::create(c.id, c.name));
        auto* label = dynamic_cast<engine::Label*>(harness_->find("overlay/card/name_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(label->getString(), c.name);
        EXPECT_FLOAT_EQ(label->getSystemFontSize(), 30);
        EXPECT_EQ(label->getTextColor(), (engine::Color4B{0, 0, 0, 255}));
        EXPECT_EQ(harness_->find("overlay/card/words"), nullptr);
        ASSERT_EQ(ad->getParent(), card());
        EXPECT_FLOAT_EQ(ad->getScale(), 0.75f);
        // Both edges are in world coordinates, so the ad's height counts at three quarters: the
        // gap of 20 is what is seen on the screen.
        EXPECT_FLOAT_EQ(worldTop(ad), worldBottom(label) - 20);
        EXPECT_FLOAT_EQ(worldCentre(ad).x, 320);
        expectShares(c.name);
    }
    // An empty scene replaces the last card, and two frames give the old scene time to be
    // released. A count of 1 then shows that the card kept no reference.
    harness_->runScene(engine::Scene::create());
    harness_->stepFrames(2);
    EXPECT_EQ(ad->getParent(), nullptr);
    EXPECT_EQ(ad->getReferenceCount(), 1u) << "only the cache holds it";

    // A second card opened while the first still holds the ad takes it over.
    engine::Scene* scene = show(ProfileDetailLayer::create(6, ""));
    auto* second = ProfileDetailLayer::create(7, "");
    second->setPosition(320, 568);
    scene->addChild(second, 1, "second");
    EXPECT_EQ(ad->getParent(), harness_->find("second/card"));
}

// Close removes the card; nothing else on it, or below it, reacts to a tap.
TEST_F(ProfileLayersTest, TheCardIsModalUntilClosed)
{
    show(ProfileDetailLayer::create(2, ""));
    const engine::Node* base = card();
    // The middle of the card, then points near the bottom left and top right corners of the
    // screen, outside the card's buttons.
    for (Vec2 tap : {worldCentre(base), Vec2{20, 20}, Vec2{620, 1120}}) {
        harness_->tap(tap);
    }
    const Vec2 close = worldCentre(harness_->find("overlay/card/close_button"));
    // The press begins on close but is released 300 higher, which must not count as a click.
    harness_->drag(close, close + Vec2{0, 300}, 0.2);
    EXPECT_NE(harness_->find("overlay"), nullptr);
    EXPECT_TRUE(callsTo("shareTwitter").empty());
    EXPECT_TRUE(ran_.empty());

    harness_->tap(close);
    harness_->stepFrames(1);
    EXPECT_EQ(harness_->find("overlay"), nullptr);
    harness_->tap(Vec2{320, 568});
    // Exactly one entry: the tap after closing got through, and none of the earlier ones did.
    EXPECT_EQ(ran_, (std::vector<std::string>{"below"}));
}

// The screenshot is written with the next frame: a PNG of the window's design size that shows
// exactly what the screen shows, card included. A second card replaces it.
TEST_F(ProfileLayersTest, TheScreenshotShowsTheCardJustOpened)
{
    ProfileDetailLayer* first = ProfileDetailLayer::create(0, "");
    show(first);
    // With any older file gone, the picture loaded below can only come from this call.
    std::filesystem::remove(screenshotPath());
    first->saveScreenShot();
    harness_->stepFrames(1);
    Surface saved = load(screenshotPath());
    ASSERT_TRUE(saved) << "written at once";
    EXPECT_EQ(saved->w, 640);
    EXPECT_EQ(saved->h, 1136);
    const std::string frameFile = harness_->writablePath() + "frame.png";
    // The harness captures the same screen by its own route, as the reference for the saved file.
    ASSERT_TRUE(harness_->screenshot(frameFile));
    Surface frame = load(frameFile);
    ASSERT_TRUE(frame);
    int differing = 0;
    std::set<Uint32> colours;
    // Every fourth pixel both ways gives 284 rows of 160, or 45440 samples.
    for (int y = 0; y < 1136; y += 4) {
        for (int x = 0; x < 640; x += 4) {
            const SDL_Color a = pixel(saved.get(), x, y);
            const SDL_Color b = pixel(frame.get(), x, y);
            // Blending into the offscreen picture rounds a little differently.
            if (std::abs(a.r - b.r) > 4 || std::abs(a.g - b.g) > 4 || std::abs(a.b - b.b) > 4 || a.a < 245) {
                ++differing;
            }
            // Packs the three channels into one number, so (1, 2, 3) becomes 0x010203, and the set
            // counts distinct colours.
            colours.insert(static_cast<Uint32>(a.r) << 16 | static_cast<Uint32>(a.g) << 8 | a.b);
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(colours.size(), 50u) << "a picture, not an empty frame";
    // The card's backdrop is in it, the screen around it dimmed.
    const SDL_Color backdrop = pixel(saved.get(), 320, 1136 - 568 - 450 + 40);
    // Picture rows count from the top, so the backdrop sample is in row 158, which is 410 above
    // the card's centre. This one is at half height, 5 pixels from the left edge, where only the
    // dimmed scene shows.
    const SDL_Color outside = pixel(saved.get(), 5, 568);
    EXPECT_GT(backdrop.r + backdrop.g + backdrop.b, 3 * 80);
    EXPECT_LT(outside.r + outside.g + outside.b, backdrop.r + backdrop.g + backdrop.b);

    // Another character's card over it: the file now shows that one.
    auto* second = ProfileDetailLayer::create(3, "");
    second->setPosition(320, 568);
    // The first card stays in the scene; the higher z-order puts the second one over it.
    harness_->runningScene()->addChild(second, 1);
    second->saveScreenShot();
    harness_->stepFrames(1);
    // `saved` is already decoded in memory, so overwriting the file leaves it available for the
    // comparison.
    Surface replaced = load(screenshotPath());
    ASSERT_TRUE(replaced);
    int changed = 0;
    // Rows 118 to 416 and columns 40 to 598, every second one, make 150 * 280 = 42000 samples in
    // the upper part of the card. More than 1000 must differ, so a few stray pixels are not
    // enough.
    for (int y = 1136 - 568 - 450; y < 1136 - 568 - 150; y += 2) {
        for (int x = 40; x < 600; x += 2) {
            const SDL_Color a = pixel(saved.get(), x, y);
            const SDL_Color b = pixel(replaced.get(), x, y);
            changed += (a.r != b.r || a.g != b.g || a.b != b.b) ? 1 : 0;
        }
    }
    EXPECT_GT(changed, 1000) << "the second card's backdrop";
}

// The list: the title 20 below the header's band, eight buttons from 20 below it, 15 apart,
// all on the screen; a button opens that character's card on the list and saves it.
TEST_F(ProfileLayersTest, TheCastListOpensACardPerButton)
{
    ProfileLayer* list = ProfileLayer::create();
    show(list);
    const auto screens = callsTo("sendScreen");
    // Nothing was cleared before this, so the count also covers the game's loading in SetUp.
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(std::get<std::string>(screens[0].args.at(0)), "キャラクター紹介");
    EXPECT_EQ(list->getColor(), (engine::Color3B{255, 255, 255}));
    EXPECT_EQ(list->getOpacity(), 255);

    auto* title = dynamic_cast<engine::Label*>(harness_->find("overlay/title_label"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "登場人物紹介");
    EXPECT_FLOAT_EQ(title->getSystemFontSize(), 45);
    EXPECT_EQ(title->getTextColor(), (engine::Color4B{0, 0, 0, 255}));
    EXPECT_FLOAT_EQ(worldTop(title), 1136 - 100 - 20);
    EXPECT_FLOAT_EQ(worldCentre(title).x, 320);
    // The 15 added here cancels the 15 the loop takes off first. With the title's bottom at 960,
    // `above` starts at 955 and the first button's top is expected at 940, which is 20 below the
    // title; later buttons follow at 15.
    float above = worldBottom(title) - 20 + 15;
    for (int i = 0; i < ProfileLayer::kCharacterCount; ++i) {
        engine::Node* button = harness_->find("overlay/profile_button_" + std::to_string(i));
        ASSERT_NE(button, nullptr) << i;
        EXPECT_FLOAT_EQ(worldTop(button), above - 15) << i;
        EXPECT_FLOAT_EQ(worldCentre(button).x, 320) << i;
        above = worldBottom(button);
    }
    // After the loop `above` is the bottom edge of the last button.
    EXPECT_GE(above, 0) << "the last button is on the screen";

    harness_->tap(Vec2{320, 10});
    harness_->tap(Vec2{20, 1100});
    EXPECT_TRUE(ran_.empty()) << "modal";

    // One character with a words picture and one with a plain name, so both kinds of card are
    // opened from the list.
    for (int i : {3, 7}) {
        // Removed before each tap, so the file found afterwards was written for this card.
        std::filesystem::remove(screenshotPath());
        ASSERT_TRUE(harness_->tapNode("overlay/profile_button_" + std::to_string(i)));
        engine::Node* opened = harness_->find("overlay/profile_card");
        ASSERT_NE(opened, nullptr) << i;
        EXPECT_EQ(worldCentre(opened), (Vec2{320, 568}));
        EXPECT_TRUE(shows(harness_->find("overlay/profile_card/card/icon"), "image/icon/icon_" + std::to_string(i) + ".png"));
        harness_->stepFrames(1);
        EXPECT_TRUE(std::filesystem::exists(screenshotPath())) << i;
        ASSERT_TRUE(harness_->tapNode("overlay/profile_card/card/close_button"));
        harness_->stepFrames(1);
        EXPECT_EQ(harness_->find("overlay/profile_card"), nullptr);
        EXPECT_NE(harness_->find("overlay"), nullptr) << "the list stays";
    }
}

} // namespace
