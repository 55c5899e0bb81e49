/*
 * Plays a stage by taps from picking a line to closing the verdict, and turns the results (chat
 * rows, banner requests, sounds, stored values) into plain strings that a test can compare as a
 * list. The steps build on one another: a line must be selected before confirm(), confirm() opens
 * the screen that tapToContinue() needs, and that opens the verdict closeVerdict() needs. An
 * ASSERT in these void helpers ends just that helper, so the caller carries on after a failure.
 */
#include "OutcomeTestSupport.h"

#include <cmath>
#include <cstdio>
#include <variant>

#include <sqlite3.h>

#include "Layer/Talk.h"
#include "Scene/Play.h"
#include "ScriptTargets.h"
#include "engine/AudioPlayer.h"
#include "engine/Button.h"
#include "engine/KeyValueStore.h"

namespace outcometest {

namespace {

// The base class takes the options in its constructor, so they are built here, before any member
// of the fixture exists.
engine::testing::HarnessOptions phoneFrame()
{
    engine::testing::HarnessOptions options;
    options.frameWidth = kFrameWidth;
    options.frameHeight = kFrameHeight;
    return options;
}

} // namespace

float bannerAt(float designY)
{
    // A design position of 110 becomes 1920 / 1136 * 110, about 185.92 frame pixels. bannerCalls()
    // does the reverse.
    return static_cast<float>(kFrameHeight) / 1136.0f * designY;
}

OutcomeFixture::OutcomeFixture() : PlayFixture(phoneFrame()) {}

void OutcomeFixture::SetUp()
{
    PlayFixture::SetUp();
    // The player is a shared instance, so its log can still hold effects from before this test;
    // takeSounds() must not report those.
    engine::AudioPlayer::getInstance().clearEffectLog();
}

// Null means only that the stage did not open. If the pick fails, the scene is still returned and
// the test is already marked as failed.
Play* OutcomeFixture::reasonAndPick(int stage, int line)
{
    Play* scene = openStage(stage);
    if (!scene) {
        ADD_FAILURE() << "stage " << stage << " did not open";
        return nullptr;
    }
    startReasoning();
    pickLine(line);
    return scene;
}

void OutcomeFixture::pickLine(int line)
{
    std::string why;
    const auto point = ScriptTargets::chatLine(line, why);
    ASSERT_TRUE(point) << why;
    harness_.tap(*point);
    harness_.stepFrames(1);
    // Checked before the id, because the next line dereferences the selected row.
    ASSERT_NE(play()->getSelectedTalk(), nullptr) << "line " << line;
    ASSERT_EQ(play()->getSelectedTalk()->talkId, line);
}

void OutcomeFixture::confirm()
{
    ASSERT_NE(play()->getAnswerButton(), nullptr);
    ASSERT_TRUE(play()->getAnswerButton()->isEnabled());
    harness_.tap(worldCentre(play()->getAnswerButton()));
    ASSERT_NE(harness_.find("main_layer/pre_result"), nullptr);
}

void OutcomeFixture::tapToContinue()
{
    ASSERT_NE(harness_.find("main_layer/pre_result"), nullptr);
    // The tap lands at half the design height of 1136. No frame is stepped afterwards, so this one
    // touch must both remove the screen and put up the verdict.
    harness_.tap(engine::Vec2{320, 568});
    ASSERT_EQ(harness_.find("main_layer/pre_result"), nullptr);
    ASSERT_NE(harness_.find("main_layer/result"), nullptr);
}

void OutcomeFixture::closeVerdict()
{
    ASSERT_TRUE(harness_.tapNode("main_layer/result/close_button"));
    ASSERT_EQ(harness_.find("main_layer/result"), nullptr);
}

void OutcomeFixture::answer()
{
    confirm();
    harness_.stepFrames(2);
    tapToContinue();
    harness_.stepFrames(2);
    closeVerdict();
}

Talk* OutcomeFixture::row(int line) const
{
    for (Talk* talk : play()->getTalks()) {
        if (talk->talkId == line) {
            return talk;
        }
    }
    // When several rows carry the same id, the first one wins.
    return nullptr;
}

const StageManager::TalkData& OutcomeFixture::answerLine() const
{
    const StageManager::StageInfo& info = play()->getStageInfo();
    // `answer` counts from 1, so answer 3 is index 2. An answer of 0 would wrap to a huge index,
    // which at() rejects with an exception.
    return info.talkList.at(static_cast<std::size_t>(info.answer - 1));
}

std::string OutcomeFixture::describe(const Talk* row)
{
    std::string text;
    switch (row->kind) {
    case Talk::STAMP:
        // The question mark stays if no child shows a known stamp picture, so an unexpected
        // picture fails the comparison visibly.
        text = "stamp ?";
        for (const engine::Node* child : row->getChildren()) {
            if (shows(child, "image/play/stamp_yes.png")) {
                text = "stamp yes";
            } else if (shows(child, "image/play/stamp_no.png") || shows(child, "image/play/stamp_no_rare.png")) {
                text = "stamp no";
            }
        }
        return text;
    case Talk::AD: return "ad";
    case Talk::TEXT: text = "c" + std::to_string(row->charaId) + " " + row->text; break;
    case Talk::PICTURE: text = "c" + std::to_string(row->charaId) + " picture " + row->image; break;
    // Kinds without a name here, such as the tutorial note, come out as their number.
    default: return "kind " + std::to_string(row->kind);
    }
    if (shows(row->getChildByName("talk_bg"), "image/play/hukidashi_yellow01.png")) {
        text += " yellow";
    }
    if (row->talkId != Talk::kNoTalkId) {
        text += " #" + std::to_string(row->talkId);
    }
    return text;
}

std::vector<std::string> OutcomeFixture::rowsFrom(std::size_t first) const
{
    std::vector<std::string> rows;
    const std::vector<Talk*>& talks = play()->getTalks();
    for (std::size_t i = first; i < talks.size(); ++i) {
        rows.push_back(describe(talks[i]));
    }
    return rows;
}

std::vector<std::string> OutcomeFixture::bannerCalls() const
{
    std::vector<std::string> banners;
    for (const RecordingHost::Call& call : host_->calls()) {
        if (call.method == "hideRectangle") {
            banners.push_back("hide");
        } else if (call.method == "showRectangle") {
            // The order matters: the count guards the indexing, and the type tests guard std::get,
            // which throws on the wrong type. A false second argument also counts as malformed.
            const bool wellFormed = call.args.size() == 2 && std::holds_alternative<float>(call.args[0]) &&
                                    std::holds_alternative<bool>(call.args[1]) && std::get<bool>(call.args[1]);
            if (!wellFormed) {
                banners.push_back(toString(call));
                continue;
            }
            // Two decimals show a wrong factor.
            const double design = static_cast<double>(std::get<float>(call.args[0])) * 1136.0 / kFrameHeight;
            char text[32];
            // Rounding hides float error, so 185.92 pixels read "show 110"; an unscaled 110 would
            // read "show 65.08".
            std::snprintf(text, sizeof text, "show %g", std::round(design * 100) / 100);
            banners.push_back(text);
        }
    }
    return banners;
}

std::vector<std::string> OutcomeFixture::takeSounds()
{
    engine::AudioPlayer& audio = engine::AudioPlayer::getInstance();
    std::vector<std::string> sounds;
    for (std::string name : audio.effectLog()) {
        // "se_cutin1.mp3" -> "♪cutin1"
        if (name.rfind("se_", 0) == 0) {
            name.erase(0, 3);
        }
        // The length test keeps a name that is nothing but the extension from becoming empty.
        if (name.size() > 4 && name.ends_with(".mp3")) {
            name.erase(name.size() - 4);
        }
        sounds.push_back("♪" + name);
    }
    audio.clearEffectLog();
    return sounds;
}

std::map<std::string, std::string> OutcomeFixture::storeFile() const
{
    // The query below uses its own connection, so pending writes have to reach the file first.
    engine::KeyValueStore::shared().flush();
    std::map<std::string, std::string> values;
    sqlite3* db = nullptr;
    const std::string path = harness_.writablePath() + "store.sqlite";
    // Read-only mode does not create a missing file, so an absent store is reported instead of
    // read as empty.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << path;
        sqlite3_close(db);
        return values;
    }
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &select, nullptr) == SQLITE_OK) {
        while (sqlite3_step(select) == SQLITE_ROW) {
            // SQLite owns this text only until the next step, so it is copied into the map. A NULL
            // column gives a null pointer, which a string cannot be built from.
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
            const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
            values[key ? key : ""] = value ? value : "";
        }
    } else {
        ADD_FAILURE() << sqlite3_errmsg(db);
    }
    // The statement goes first, since sqlite3_close() refuses a connection with an open statement.
    // Finalizing null after a failed prepare does nothing.
    sqlite3_finalize(select);
    sqlite3_close(db);
    return values;
}

} // namespace outcometest
