#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "Layer/HeaderLayer.h"
#include "Layer/ProfileDetailLayer.h"
#include "Layer/Talk.h"
#include "Manager/GameManager.h"
#include "Manager/StageManager.h"
#include "PlayTestSupport.h"
#include "Scene/Play.h"
#include "Scene/Title.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/KeyValueStore.h"
#include "engine/Label.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"

namespace {

using engine::Vec2;
using playtest::PlayFixture;

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

Surface loadRgba(const std::string& path)
{
    Surface raw(IMG_Load(path.c_str()));
    return raw ? Surface(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0)) : nullptr;
}

// x, y in pixels from the top-left corner.
SDL_Color pixelAt(const SDL_Surface* s, int x, int y)
{
    const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    return SDL_Color{p[0], p[1], p[2], p[3]};
}

bool showsText(const engine::Node* node, const std::string& text)
{
    if (auto* label = dynamic_cast<const engine::Label*>(node); label && label->getString() == text) {
        return true;
    }
    for (const engine::Node* child : node->getChildren()) {
        if (showsText(child, text)) {
            return true;
        }
    }
    return false;
}

class PlayOverlayWiringTest : public PlayFixture {
protected:
    static constexpr const char* kHideHowTo = "hideTutorialDialog";
    // A packaged stage whose line 11 is a picture.
    static constexpr int kPictureStage = 12;

    // Children of the scene's layer with that name: how many of an overlay are open.
    int openCount(const std::string& name) const
    {
        int count = 0;
        for (const engine::Node* child : play()->getChildren()) {
            count += child->getName() == name ? 1 : 0;
        }
        return count;
    }
    bool tapBack() { return harness_.tapNode("main_layer/header/back_button"); }
    std::string screenshotPath() const { return harness_.writablePath() + ProfileDetailLayer::kScreenshotFile; }

    // A new start of the game over this one's writable directory: the scenes and the managers
    // go, the store is closed (flushed) and read again from its file.
    void restartGame()
    {
        GameManager::getInstance()->resetForTests();
        StageManager::getInstance()->resetForTests();
        engine::Director::getInstance()->purge();
        engine::KeyValueStore::closeShared();
        StageManager::getInstance()->initialize();
        GameManager::getInstance()->initialize();
    }

    // Scrolls the feed so that the row's centre is in the middle of the view.
    void bringIntoView(const Talk* row)
    {
        engine::ScrollView* view = play()->getScrollView();
        view->setInnerContainerPosition(Vec2{0, view->getContentSize().height / 2 - row->getPositionY()});
        harness_.stepFrames(1);
    }
    Talk* firstRow(int kind) const
    {
        for (Talk* row : play()->getTalks()) {
            if (row->kind == kind) {
                return row;
            }
        }
        return nullptr;
    }
    // A visible message row by a speaker with (or without) a card of their own.
    Talk* visibleSpeaker(bool named) const
    {
        for (int skip = 0; Talk* row = visibleTextRow(skip); ++skip) {
            if ((row->charaId < ProfileDetailLayer::kNamedCharacters) == named) {
                return row;
            }
        }
        return nullptr;
    }
    Vec2 iconOf(const Talk* row) const { return worldCentre(row->getChildByName("talk_icon")); }
    // The picture row of the picture stage, in the middle of the view, during reasoning.
    Talk* pictureStageInReasoning()
    {
        openStage(kPictureStage);
        startReasoning();
        Talk* picture = firstRow(Talk::PICTURE);
        if (picture) {
            bringIntoView(picture);
        }
        return picture;
    }
};

// The how-to dialog comes with every stage set-up, in the same scene and after a restart,
// until the player leaves its box ticked. It lies over the header, which stays where it was.
TEST_F(PlayOverlayWiringTest, TheHowToDialogComesWithEveryStageUntilItsBoxIsLeftTicked)
{
    struct Case {
        int boxTaps;
        bool shownAgain;
    };
    for (const Case& c : {Case{0, true}, Case{1, false}, Case{2, true}}) {
        SCOPED_TRACE(std::to_string(c.boxTaps) + " taps on the box");
        engine::KeyValueStore::shared().setBool(kHideHowTo, false);
        openStage(1);
        ASSERT_EQ(openCount("description"), 1);
        EXPECT_EQ(play()->getHeaderLayer()->getLocalZOrder(), 0) << "the header is not raised";
        host_->clear();
        ASSERT_TRUE(tapBack());
        EXPECT_TRUE(callsTo("confirmMessage").empty()) << "the dialog covers the header";
        harness_.tap(emptyChatPoint());
        EXPECT_EQ(play()->getTalkCount(), 1) << "nor does the chat read on below it";

        for (int i = 0; i < c.boxTaps; ++i) {
            ASSERT_TRUE(harness_.tapNode("main_layer/description/base/check_box"));
        }
        ASSERT_TRUE(harness_.tapNode("main_layer/description/base/close_button"));
        harness_.stepFrames(1);
        EXPECT_EQ(openCount("description"), 0);

        // The next stage, set up in place as the next-question prompt does.
        play()->initStage(2);
        harness_.stepFrames(1);
        EXPECT_EQ(openCount("description"), c.shownAgain ? 1 : 0) << "next stage";

        restartGame();
        openStage(3);
        EXPECT_EQ(openCount("description"), c.shownAgain ? 1 : 0) << "after a restart";
    }
}

// Help covers the chat with the header above it; a second press opens nothing more. Its
// confirmation puts the question up again and closes help, and the question's button then
// only closes the question: the player is still reasoning over the same pick.
TEST_F(PlayOverlayWiringTest, HelpsConfirmationShowsTheQuestionWhoseButtonOnlyClosesIt)
{
    openStage(1);
    startReasoning();
    Talk* picked = visibleTextRow();
    ASSERT_NE(picked, nullptr);
    harness_.tap(worldCentre(picked->getChildByName("talk_bg")));
    ASSERT_EQ(play()->getSelectedTalk(), picked);
    const std::size_t rows = play()->getTalks().size();
    const HeaderLayer* header = play()->getHeaderLayer();
    host_->clear();

    ASSERT_TRUE(harness_.tapNode("main_layer/header/help_button"));
    ASSERT_TRUE(harness_.tapNode("main_layer/header/help_button"));
    EXPECT_EQ(openCount("help"), 1);
    EXPECT_EQ(callsTo("showRectangle").size(), 1u);
    EXPECT_EQ(header->getLocalZOrder(), harness_.find("main_layer/help")->getLocalZOrder() + 1);

    ASSERT_TRUE(harness_.tapNode("main_layer/help/confirmation_button"));
    harness_.stepFrames(1);
    EXPECT_EQ(openCount("help"), 0);
    EXPECT_EQ(callsTo("hideRectangle").size(), 1u) << "help's banner goes with it";
    engine::Node* prompt = harness_.find("main_layer/start_reasoning");
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(showsText(prompt, play()->getStageInfo().question));
    EXPECT_EQ(header->getLocalZOrder(), prompt->getLocalZOrder() + 1);

    ASSERT_TRUE(harness_.tapNode("main_layer/start_reasoning/popup_bg/start_button"));
    harness_.stepFrames(1);
    EXPECT_EQ(harness_.find("main_layer/start_reasoning"), nullptr);
    EXPECT_EQ(play()->getPart(), Play::REASONING_PART);
    EXPECT_TRUE(shows(play()->getBackground(), "image/play/bg_red.png"));
    EXPECT_EQ(play()->getTalks().size(), rows);
    EXPECT_EQ(play()->getSelectedTalk(), picked);
    ASSERT_NE(play()->getAnswerButton(), nullptr);
    EXPECT_TRUE(play()->getAnswerButton()->isEnabled());
    EXPECT_TRUE(header->getHelpButton()->isVisible());

    // The scene has let go of the closed dialog: help opens again.
    ASSERT_TRUE(harness_.tapNode("main_layer/header/help_button"));
    EXPECT_EQ(openCount("help"), 1);
}

TEST_F(PlayOverlayWiringTest, HelpsReturnLeavesTheStage)
{
    openStage(1);
    startReasoning();
    const std::size_t depth = harness_.sceneStack().size();
    ASSERT_TRUE(harness_.tapNode("main_layer/header/help_button"));
    host_->clear();
    ASSERT_TRUE(harness_.tapNode("main_layer/help/return_button"));
    EXPECT_FALSE(callsTo("hideRectangle").empty());
    EXPECT_TRUE(callsTo("confirmMessage").empty()) << "leaves without asking";
    harness_.stepSeconds(0.7);
    EXPECT_EQ(harness_.sceneStack().size(), depth - 1);
    EXPECT_NE(dynamic_cast<Title*>(harness_.find("main_layer")), nullptr);
}

// Back takes away the open help dialog or picture viewer and nothing else; only the next back
// asks the host whether to leave. The scene forgets what back closed, so it opens again.
TEST_F(PlayOverlayWiringTest, BackClosesHelpOrTheViewerBeforeAskingToLeave)
{
    struct Case {
        const char* overlay;
        bool fromHeader; // the header's help button, else a tap on the chat's picture
    };
    for (const Case& c : {Case{"help", true}, Case{"image_viewer", false}}) {
        SCOPED_TRACE(c.overlay);
        Talk* picture = pictureStageInReasoning();
        ASSERT_NE(picture, nullptr);
        auto open = [&] {
            if (c.fromHeader) {
                ASSERT_TRUE(harness_.tapNode("main_layer/header/help_button"));
            } else {
                harness_.tap(worldCentre(picture->getChildByName("talk_bg")));
            }
            harness_.stepFrames(1);
        };
        open();
        ASSERT_EQ(openCount(c.overlay), 1);
        host_->clear();

        ASSERT_TRUE(tapBack());
        harness_.stepFrames(1);
        EXPECT_EQ(openCount(c.overlay), 0);
        EXPECT_TRUE(callsTo("confirmMessage").empty());
        EXPECT_EQ(play()->getPart(), Play::REASONING_PART);

        ASSERT_TRUE(tapBack());
        EXPECT_EQ(callsTo("confirmMessage").size(), 1u);
        RecordingHost::answer("confirm_negative");

        open();
        EXPECT_EQ(openCount(c.overlay), 1) << "opens again";
        ASSERT_TRUE(tapBack());
        harness_.stepFrames(1);
        EXPECT_EQ(openCount(c.overlay), 0);
        EXPECT_EQ(callsTo("confirmMessage").size(), 1u);
    }
}

// A tap on the chat's picture shows that picture large, with the header usable above it. A
// tap on the picture keeps it; a tap beside it closes it, and neither reaches the chat.
TEST_F(PlayOverlayWiringTest, TheViewerShowsTheTappedPictureUntilATapBesideIt)
{
    Talk* picture = pictureStageInReasoning();
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->image, "ill_012.png");
    harness_.tap(worldCentre(picture->getChildByName("talk_bg")));
    ASSERT_EQ(openCount("image_viewer"), 1);
    engine::Node* viewer = harness_.find("main_layer/image_viewer");
    engine::Node* shown = harness_.find("main_layer/image_viewer/illustration");
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shows(shown, "image/illust/ill_012.png"));
    EXPECT_EQ(worldCentre(shown), (Vec2{320, 568}));
    EXPECT_EQ(play()->getHeaderLayer()->getLocalZOrder(), viewer->getLocalZOrder() + 1);

    // The picture row lies under the picture: a touch that got through would open another.
    harness_.tap(worldCentre(shown));
    harness_.stepFrames(1);
    EXPECT_EQ(openCount("image_viewer"), 1);

    // Beside the picture lies a message; a touch that got through would select it.
    Talk* beside = nullptr;
    for (int skip = 0; Talk* row = visibleTextRow(skip); ++skip) {
        const float y = worldCentre(row->getChildByName("talk_bg")).y;
        if (y < worldBottom(shown) - 10 || y > worldTop(shown) + 10) {
            beside = row;
            break;
        }
    }
    ASSERT_NE(beside, nullptr);
    harness_.tap(worldCentre(beside->getChildByName("talk_bg")));
    harness_.stepFrames(1);
    EXPECT_EQ(openCount("image_viewer"), 0);
    EXPECT_EQ(play()->getSelectedTalk(), nullptr);
}

// In the reasoning and answer parts a speaker's icon opens their card: the table's name and
// words for the cast, the name from the chat for anyone else. The header stays where it was,
// and the share picture is on disk with the next frame. While reading, the same tap reads on.
TEST_F(PlayOverlayWiringTest, ASpeakersIconOpensTheirCardOnceTheScriptIsRead)
{
    struct Case {
        int part;
        bool namedSpeaker;
    };
    const std::vector<std::string> names = ProfileDetailLayer::characterNames();
    for (const Case& c : {Case{Play::REASONING_PART, true}, Case{Play::REASONING_PART, false},
                          Case{Play::ANSWER_PART, true}, Case{Play::ANSWER_PART, false}}) {
        SCOPED_TRACE("part " + std::to_string(c.part) + (c.namedSpeaker ? ", cast" : ", other"));
        openStage(1);
        startReasoning();
        if (c.part == Play::ANSWER_PART) {
            play()->changeAnswerPart();
            harness_.stepFrames(1);
        }
        Talk* row = visibleSpeaker(c.namedSpeaker);
        ASSERT_NE(row, nullptr);
        const int headerZ = play()->getHeaderLayer()->getLocalZOrder();
        std::filesystem::remove(screenshotPath());

        harness_.tap(iconOf(row));
        ASSERT_EQ(openCount("profile_detail"), 1);
        EXPECT_EQ(play()->getHeaderLayer()->getLocalZOrder(), headerZ);
        EXPECT_TRUE(shows(harness_.find("main_layer/profile_detail/card/icon"),
                          "image/icon/icon_" + std::to_string(row->charaId) + ".png"));
        auto* name = dynamic_cast<engine::Label*>(harness_.find("main_layer/profile_detail/card/name_label"));
        ASSERT_NE(name, nullptr);
        if (c.namedSpeaker) {
            EXPECT_EQ(name->getString(), names.at(static_cast<std::size_t>(row->charaId)));
        } else {
            EXPECT_EQ(name->getString(), row->charaName);
        }
        harness_.stepFrames(1);
        EXPECT_TRUE(std::filesystem::exists(screenshotPath()));
    }

    openStage(1);
    const Talk* first = play()->getTalks().front();
    harness_.tap(iconOf(first));
    EXPECT_EQ(openCount("profile_detail"), 0);
    EXPECT_EQ(play()->getTalkCount(), 2);
}

// The opener leaves the header below the card, so while it is open the header's buttons are
// out of reach (reading, with the header not yet raised by any prompt).
TEST_F(PlayOverlayWiringTest, TheCardIsOpenedOverTheHeader)
{
    openStage(1);
    ASSERT_EQ(play()->getHeaderLayer()->getLocalZOrder(), 0);
    play()->openProfile(2, "");
    harness_.stepFrames(1);
    EXPECT_EQ(play()->getHeaderLayer()->getLocalZOrder(), 0);
    host_->clear();
    ASSERT_TRUE(tapBack());
    EXPECT_TRUE(callsTo("confirmMessage").empty());
    EXPECT_EQ(openCount("profile_detail"), 1);
}

// The share picture is the screen as it is with the card on it: a PNG of the frame's size, the
// same pixels as the frame, the screen around the card dimmed.
TEST_F(PlayOverlayWiringTest, TheSharePictureShowsTheCardOverTheChat)
{
    openStage(1);
    startReasoning();
    Talk* row = visibleSpeaker(true);
    ASSERT_NE(row, nullptr);
    const std::string before = harness_.writablePath() + "before.png";
    ASSERT_TRUE(harness_.screenshot(before));
    std::filesystem::remove(screenshotPath());

    harness_.tap(iconOf(row));
    ASSERT_EQ(openCount("profile_detail"), 1);
    harness_.stepFrames(1);
    Surface saved = loadRgba(screenshotPath());
    ASSERT_TRUE(saved) << "written with the frame after the tap";
    // The window's size, which is the frame's here.
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    EXPECT_EQ(saved->w, static_cast<int>(window.width));
    EXPECT_EQ(saved->h, static_cast<int>(window.height));

    const std::string now = harness_.writablePath() + "now.png";
    ASSERT_TRUE(harness_.screenshot(now));
    Surface frame = loadRgba(now);
    Surface chat = loadRgba(before);
    ASSERT_TRUE(frame && chat);
    ASSERT_EQ(saved->w, frame->w);
    ASSERT_EQ(saved->h, frame->h);
    int differing = 0;
    std::set<Uint32> colours;
    for (int y = 0; y < saved->h; y += 4) {
        for (int x = 0; x < saved->w; x += 4) {
            const SDL_Color a = pixelAt(saved.get(), x, y);
            const SDL_Color b = pixelAt(frame.get(), x, y);
            // Blending into the offscreen picture rounds a little differently.
            if (std::abs(a.r - b.r) > 4 || std::abs(a.g - b.g) > 4 || std::abs(a.b - b.b) > 4 || a.a < 245) {
                ++differing;
            }
            colours.insert(static_cast<Uint32>(a.r) << 16 | static_cast<Uint32>(a.g) << 8 | a.b);
        }
    }
    EXPECT_EQ(differing, 0) << "what the screen shows";
    EXPECT_GT(colours.size(), 50u) << "a picture, not an empty frame";

    // The card's picture against the chat that was there: the card's middle changed, and the
    // margin beside the card is the chat, darker.
    const float scale = static_cast<float>(saved->w) / 640.0f;
    const engine::Node* card = harness_.find("main_layer/profile_detail/card");
    ASSERT_NE(card, nullptr);
    auto toPixel = [&](Vec2 design) {
        return std::pair<int, int>{static_cast<int>(design.x * scale),
                                   static_cast<int>(static_cast<float>(saved->h) - design.y * scale)};
    };
    int changed = 0;
    int cardPixels = 0;
    for (float y = worldBottom(card) + 10; y < worldTop(card) - 10; y += 8) {
        for (float x = 200; x < 440; x += 8) {
            const auto [px, py] = toPixel(Vec2{x, y});
            const SDL_Color a = pixelAt(saved.get(), px, py);
            const SDL_Color b = pixelAt(chat.get(), px, py);
            changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30 ? 1 : 0;
            ++cardPixels;
        }
    }
    EXPECT_GT(changed, cardPixels / 2) << "the card is in the picture";
    const auto [mx, my] = toPixel(Vec2{5, 568});
    const SDL_Color dimmed = pixelAt(saved.get(), mx, my);
    const SDL_Color undimmed = pixelAt(chat.get(), mx, my);
    EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, undimmed.r + undimmed.g + undimmed.b - 100);
}

// The header's profile button opens one cast list over the chat, below the header; back closes
// the list and only the list, and the next back is the scene's own.
TEST_F(PlayOverlayWiringTest, TheCastListOpensAndClosesThroughTheHeader)
{
    openStage(1);
    const HeaderLayer* header = play()->getHeaderLayer();
    ASSERT_TRUE(header->getProfileButton()->isVisible());
    host_->clear();
    ASSERT_TRUE(harness_.tapNode("main_layer/header/profile_button"));
    ASSERT_TRUE(harness_.tapNode("main_layer/header/profile_button"));
    ASSERT_EQ(openCount("profile_list"), 1);
    EXPECT_EQ(callsTo("sendScreen").size(), 1u);
    engine::Node* list = harness_.find("main_layer/profile_list");
    EXPECT_EQ(worldCentre(list), (Vec2{320, 568}));
    EXPECT_EQ(header->getLocalZOrder(), list->getLocalZOrder() + 1);
    harness_.tap(emptyChatPoint());
    EXPECT_EQ(play()->getTalkCount(), 1) << "the chat below does not read on";

    ASSERT_TRUE(tapBack());
    harness_.stepFrames(1);
    EXPECT_EQ(openCount("profile_list"), 0);
    EXPECT_TRUE(callsTo("confirmMessage").empty());
    EXPECT_EQ(play()->getTalkCount(), 1);

    ASSERT_TRUE(tapBack());
    EXPECT_EQ(callsTo("confirmMessage").size(), 1u);
}

} // namespace
