/*
 * Runs a table of stored progress through the real file list and stage list, and compares what
 * they draw, play, report and open. For each case a fresh game gets its store filled before the
 * stage select is opened; then one file button is pressed and, if that file opens, one of its
 * rows. Stage states are stored as integers: 0 is locked, 1 open and 2 cleared. At the end of an
 * open file's case the store is read again, to show that looking at the lists has not changed it.
 */
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Layer/FileSelectLayer.h"
#include "Layer/StageSelectLayer.h"
#include "Manager/StageManager.h"
#include "Scene/StageSelect.h"
#include "SelectTestSupport.h"
#include "engine/AudioPlayer.h"
#include "engine/Button.h"
#include "engine/KeyValueStore.h"
#include "engine/Label.h"
#include "engine/StringUtils.h"

namespace {

using selecttest::SelectGame;
using selecttest::SelectTest;

// The pictures a lock or a row's state icon can show. Checks go by the picture on the sprite, so a
// wrong icon is told apart from a missing one.
constexpr const char* kLock = "image/stage/lock.png";
constexpr const char* kOpen = "image/stage/open.png";
constexpr const char* kClear = "image/stage/clear.png";

// Stored progress in; what the two lists show and do out.
struct LockCase {
    const char* what;
    std::vector<std::pair<int, int>> stored; // stage, stored integer; every other key absent
    std::set<int> lockedFiles;               // the files drawn with a lock icon
    int file;                                // the file button pressed
    int stage;                               // a row of that file, when it opens
    // Null, with stage 0, where the file itself is locked, because no row is reached then.
    const char* icon;
    bool rowOpens;
};

// Files hold ten stages each, so file f begins at stage 10 * (f - 1) + 1. With {21, 1} alone, file
// 3 opens because 21 is its first stage. File 2 stays locked because 11 is absent, and stage 22 is
// locked because it has no value. With nothing stored at all, stage 1 still counts as open.
const LockCase kCases[] = {
    {"fresh store: stage 1 is open by default", {}, {2, 3, 4, 5, 6}, 1, 1, kOpen, true},
    {"fresh store: the rest of file 1 is locked", {}, {2, 3, 4, 5, 6}, 1, 2, kLock, false},
    {"fresh store: file 2 is locked", {}, {2, 3, 4, 5, 6}, 2, 0, nullptr, false},
    {"a cleared stage plays again", {{1, 2}, {2, 1}}, {2, 3, 4, 5, 6}, 1, 1, kClear, true},
    {"the newly opened stage", {{1, 2}, {2, 1}}, {2, 3, 4, 5, 6}, 1, 2, kOpen, true},
    {"clearing stage 10 opens file 2", {{10, 2}, {11, 1}}, {3, 4, 5, 6}, 2, 11, kOpen, true},
    {"file 2's last stage stays locked", {{10, 2}, {11, 1}}, {3, 4, 5, 6}, 2, 20, kLock, false},
    {"only a file's first stage opens it", {{11, 0}, {12, 2}}, {2, 3, 4, 5, 6}, 2, 0, nullptr, false},
    {"a first stage stored open is enough", {{21, 1}}, {2, 4, 5, 6}, 3, 22, kLock, false},
    {"file 6 with its last stage open", {{51, 2}, {60, 1}}, {2, 3, 4, 5}, 6, 60, kOpen, true},
    {"file 6 cleared to the end", {{51, 2}, {60, 2}}, {2, 3, 4, 5}, 6, 60, kClear, true},
    {"a value the game never writes reads as the default", {{1, 9}, {11, 7}}, {2, 3, 4, 5, 6}, 1, 1, kOpen, true},
};

TEST_F(SelectTest, LockRulesFromStoredProgressToWhatTheListsShowAndDo)
{
    for (const LockCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // Empties the store too, so that keys from the case before cannot open anything in this
        // one.
        restart();
        for (const auto& [stage, state] : c.stored) {
            SelectGame::storeState(stage, state);
        }
        StageSelect* select = game().openStageSelect();
        ASSERT_NE(select, nullptr);
        engine::AudioPlayer& audio = engine::AudioPlayer::getInstance();

        FileSelectLayer* files = select->getFileSelectLayer();
        for (int f = 1; f <= FileSelectLayer::kFileCount; ++f) {
            // Files are numbered from 1, while the list of buttons starts at 0.
            const engine::Node* lock = files->getFileButtons()[static_cast<std::size_t>(f - 1)]->getChildByName("lock_icon");
            ASSERT_NE(lock, nullptr);
            // Every button has a lock icon whether its file is locked or not, so it is the
            // visibility that tells the two apart.
            EXPECT_EQ(lock->isVisible(), c.lockedFiles.count(f) == 1) << "file " << f;
            EXPECT_TRUE(SelectGame::shows(lock, kLock));
        }

        // Every file button sounds and reports; a locked one explains instead of sliding.
        audio.clearEffectLog();
        ASSERT_TRUE(game().harness.tapNode(engine::format("main_layer/file_select/file_button_%d", c.file)));
        // Time for the slide to the stage list to finish; before that the display type would still
        // be the moving one.
        game().harness.stepSeconds(0.3);
        EXPECT_EQ(audio.effectLog(), (std::vector<std::string>{"se_select.mp3"}));
        const bool fileLocked = c.lockedFiles.count(c.file) == 1;
        if (fileLocked) {
            ASSERT_EQ(game().alerts.size(), 1u);
            EXPECT_EQ(game().alerts[0].first,
                      engine::format("File%dをプレイするためにはFile%dをクリアしてください。", c.file, c.file - 1));
            EXPECT_EQ(game().alerts[0].second, "");
            EXPECT_EQ(select->getDispType(), StageSelect::FILE_SELECT);
            // The file list has not slid: 320 is its resting place on screen.
            EXPECT_FLOAT_EQ(files->getPositionX(), 320);
            continue;
        }
        EXPECT_TRUE(game().alerts.empty());
        ASSERT_EQ(select->getDispType(), StageSelect::STAGE_SELECT);
        EXPECT_EQ(select->getStageSelectLayer()->getFileNumber(), c.file);

        const std::string rowPath = engine::format("main_layer/stage_select/stage_button_%d", c.stage);
        engine::Node* row = game().harness.find(rowPath);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(SelectGame::shows(row->getChildByName("state"), c.icon));
        const auto* title = dynamic_cast<const engine::Label*>(row->getChildByName("title"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getString(),
                  engine::format("%d.%s", c.stage, StageManager::getInstance()->getStageInfo(c.stage).title.c_str()));

        // Drops the file button's sound, so the log below holds only what the row plays.
        audio.clearEffectLog();
        ASSERT_TRUE(game().harness.tapNode(rowPath));
        game().harness.stepFrames(2);
        if (c.rowOpens) {
            EXPECT_EQ(game().openedStages, (std::vector<int>{c.stage}));
            EXPECT_EQ(audio.effectLog(), (std::vector<std::string>{"se_select.mp3"}));
        } else {
            // A locked row does nothing and stays silent, unlike a locked file button, which
            // sounds and shows an alert.
            EXPECT_TRUE(game().openedStages.empty());
            EXPECT_TRUE(audio.effectLog().empty());
        }

        // The lists only read the progress: every stored state is still what it was.
        for (const auto& [stage, state] : c.stored) {
            // The default of -1 is never stored by a case, so a key that had been removed would
            // not pass for a stored 0.
            EXPECT_EQ(engine::KeyValueStore::shared().getInt(engine::format("StageState%d", stage), -1), state);
        }
        // Six files of ten stages. A stage that was not stored must still have no key at all: a
        // default written back while reading would show up here.
        for (int stage = 1; stage <= 60; ++stage) {
            bool given = false;
            for (const auto& entry : c.stored) {
                given = given || entry.first == stage;
            }
            EXPECT_TRUE(given || !engine::KeyValueStore::shared().hasKey(engine::format("StageState%d", stage)))
                << "stage " << stage << " was written";
        }
    }
}

} // namespace
