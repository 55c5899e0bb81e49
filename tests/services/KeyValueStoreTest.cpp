#include <csignal>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using engine::KeyValueStore;

std::vector<fs::path> movedAside(const TempDir& dir, const std::string& base)
{
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        if (entry.path().filename().string().rfind(base + ".corrupt-", 0) == 0) {
            found.push_back(entry.path());
        }
    }
    return found;
}

std::string integrity(const std::string& path)
{
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return verdict;
}

TEST(KeyValueStore, TypedValuesWithDefaultsAcrossReopen)
{
    TempDir dir;
    const std::string path = dir.file("store.sqlite");
    const std::string japanese = "人物紹介「ミカ」\n#zanmo男 🎉";
    {
        auto store = KeyValueStore::open(path);
        ASSERT_EQ(store->path(), path);
        // Nothing stored yet: every read is its default.
        EXPECT_TRUE(store->getBool("SoundEnable", true));
        EXPECT_FALSE(store->getBool("SoundEnable", false));
        EXPECT_EQ(store->getInt("HintCount", 3), 3);
        EXPECT_EQ(store->getString("StageListJson", "none"), "none");
        EXPECT_FALSE(store->hasKey("HintCount"));

        // A write is visible to the next read at once, before any flush.
        store->setBool("SoundEnable", false);
        store->setInt("HintCount", -7);
        store->setInt("StageState60", 2147483647);
        store->setString("Stage3Json", japanese);
        store->setString("Empty", "");
        EXPECT_FALSE(store->getBool("SoundEnable", true));
        EXPECT_EQ(store->getInt("HintCount", 3), -7);
        EXPECT_EQ(store->getString("Stage3Json", ""), japanese);

        store->setInt("HintCount", 1); // overwrite
        store->flush();
    }
    auto store = KeyValueStore::open(path);
    EXPECT_FALSE(store->getBool("SoundEnable", true));
    EXPECT_EQ(store->getInt("HintCount", 3), 1);
    EXPECT_EQ(store->getInt("StageState60", 0), 2147483647);
    EXPECT_EQ(store->getString("Stage3Json", ""), japanese);
    EXPECT_TRUE(store->hasKey("Empty"));
    EXPECT_EQ(store->getString("Empty", "default"), "");
    // A value read as another type is absent for that type.
    EXPECT_EQ(store->getInt("Stage3Json", 5), 5);
    EXPECT_EQ(store->getString("HintCount", "x"), "x");
    EXPECT_TRUE(store->getBool("HintCount", true));
    EXPECT_TRUE(movedAside(dir, "store.sqlite").empty());
}

// flush() must leave the values in the database file itself, not only in its write-ahead log:
// the main file copied alone (no -wal, no -shm) while the store is still open holds them.
TEST(KeyValueStore, FlushPutsTheValuesInTheDatabaseFileItself)
{
    TempDir dir;
    const std::string path = dir.file("store.sqlite");
    auto copyMainFileAlone = [&](const std::string& name) {
        const std::string copy = dir.file(name);
        fs::copy_file(path, copy);
        EXPECT_FALSE(fs::exists(copy + "-wal"));
        return copy;
    };
    auto store = KeyValueStore::open(path);
    ASSERT_EQ(store->path(), path);
    store->setBool("SoundEnable", false);
    store->setInt("StageState1", 2);
    store->setString("Stage1Json", "{\"talk\": \"翔太\"}");
    store->flush();
    ASSERT_TRUE(fs::exists(path + "-wal")) << "the store keeps a write-ahead log while open";
    {
        const std::string copy = copyMainFileAlone("first.sqlite");
        auto alone = KeyValueStore::open(copy);
        EXPECT_FALSE(alone->getBool("SoundEnable", true));
        EXPECT_EQ(alone->getInt("StageState1", 0), 2);
        EXPECT_EQ(alone->getString("Stage1Json", ""), "{\"talk\": \"翔太\"}");
    }

    // A later change and flush reach the file as well.
    store->setInt("StageState1", 1);
    store->setInt("StageState2", 1);
    store->flush();
    {
        const std::string copy = copyMainFileAlone("second.sqlite");
        auto alone = KeyValueStore::open(copy);
        EXPECT_EQ(alone->getInt("StageState1", 0), 1);
        EXPECT_EQ(alone->getInt("StageState2", 0), 1);
    }
    EXPECT_TRUE(movedAside(dir, "first.sqlite").empty());
    EXPECT_TRUE(movedAside(dir, "second.sqlite").empty());
}

TEST(KeyValueStore, DamagedFileIsMovedAsideAndAFreshStoreWorks)
{
    struct Case {
        const char* name;
        // Spoils a healthy store file that holds values.
        void (*damage)(const std::string& path);
    };
    const Case cases[] = {
        {"not a database", [](const std::string& p) { std::ofstream(p, std::ios::trunc) << "{\"this is\": \"json\"}"; }},
        {"truncated header", [](const std::string& p) { fs::resize_file(p, 50); }},
        {"overwritten pages",
         [](const std::string& p) {
             // Keep the 100-byte header, scribble over every page after the first.
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(4096);
             std::string junk(static_cast<size_t>(fs::file_size(p)) - 4096, '\x5a');
             f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
         }},
    };
    engine::setLogToStderr(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("store.sqlite");
        {
            auto store = KeyValueStore::open(path);
            for (int i = 0; i < 200; ++i) {
                store->setString("Stage" + std::to_string(i) + "Json", std::string(300, 'a'));
            }
            store->flush();
        }
        c.damage(path);
        std::uintmax_t damagedSize = fs::file_size(path);

        std::vector<std::string> lines;
        engine::setLogSink([&](engine::LogLevel, const std::string& line) { lines.push_back(line); });
        auto store = KeyValueStore::open(path);
        engine::setLogSink({});

        // The damaged file is kept for inspection under a timestamped name ...
        std::vector<fs::path> aside = movedAside(dir, "store.sqlite");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(fs::file_size(aside[0]), damagedSize);
        EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                               [](const std::string& l) { return l.find("moved it to") != std::string::npos; }),
                  lines.end());
        // ... and a fresh, empty, persistent store takes its place.
        ASSERT_EQ(store->path(), path);
        EXPECT_FALSE(store->hasKey("Stage1Json"));
        store->setInt("StageState1", 2);
        store->flush();
        store.reset();
        EXPECT_EQ(KeyValueStore::open(path)->getInt("StageState1", 0), 2);
        EXPECT_EQ(integrity(path), "ok");
    }
    engine::setLogToStderr(true);
}

// Runs `sql` on the store's file through a connection of its own.
void execute(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

// The value of `key` in the file itself (not in the store's memory), "" when absent.
std::string inFile(const std::string& path, const std::string& key)
{
    sqlite3* db = nullptr;
    std::string value;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0)) {
                value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            }
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return value;
}

// The members of one document are stored together: a write that fails for one of them (here
// a trigger refuses it, as a full disk would) leaves none of them in the file, so that a later
// start never mixes two documents; once writing works again flush() stores them all.
TEST(KeyValueStore, StringsSetTogetherReachTheFileWholeOrNotAtAll)
{
    TempDir dir;
    const std::string path = dir.file("store.sqlite");
    const std::vector<std::string> keys = {"Stage39Json", "Stage40Json", "StageListJson"};
    {
        auto store = KeyValueStore::open(path);
        store->setStrings({{"Stage39Json", "old"}, {"Stage40Json", "old"}, {"StageListJson", "old"}});
        store->setBool("SoundEnable", false);
        store->flush();
    }
    for (const std::string& key : keys) {
        EXPECT_EQ(inFile(path, key), "old") << key;
    }
    execute(path, "CREATE TRIGGER refuse BEFORE INSERT ON kv WHEN NEW.key = 'Stage40Json' AND NEW.value = 'new' "
                  "BEGIN SELECT RAISE(ABORT, 'refused'); END");

    engine::setLogToStderr(false);
    auto store = KeyValueStore::open(path);
    store->setStrings({{"Stage39Json", "new"}, {"Stage40Json", "new"}, {"StageListJson", "new"}});
    store->flush();
    engine::setLogToStderr(true);
    for (const std::string& key : keys) {
        EXPECT_EQ(store->getString(key, ""), "new") << key << " is readable at once";
        EXPECT_EQ(inFile(path, key), "old") << key << " reached the file without the others";
    }

    execute(path, "DROP TRIGGER refuse");
    store->flush();
    for (const std::string& key : keys) {
        EXPECT_EQ(inFile(path, key), "new") << key;
    }
    store.reset();
    auto reopened = KeyValueStore::open(path);
    EXPECT_EQ(reopened->getString("Stage40Json", ""), "new");
    EXPECT_FALSE(reopened->getBool("SoundEnable", true));
    EXPECT_EQ(integrity(path), "ok");
}

TEST(KeyValueStore, UnopenablePlaceKeepsValuesInMemory)
{
    engine::setLogToStderr(false);
    auto store = KeyValueStore::open("/nonexistent-dir/for/sure/store.sqlite");
    engine::setLogToStderr(true);
    EXPECT_EQ(store->path(), "");
    store->setInt("HintCount", 2);
    store->flush();
    EXPECT_EQ(store->getInt("HintCount", 0), 2);
}

// A damaged page loses the rows on it, not the rest: the readable values move into the fresh store.
TEST(KeyValueStore, DamagedFileGivesItsReadableValuesToTheFreshStore)
{
    TempDir dir;
    const std::string path = dir.file("store.sqlite");
    const int count = 200;
    auto valueOf = [](int i) { return "copy " + std::to_string(i) + std::string(300, 'b'); };
    {
        auto store = KeyValueStore::open(path);
        for (int i = 0; i < count; ++i) {
            store->setString("Stage" + std::to_string(i) + "Json", valueOf(i));
        }
        store->setInt("StageState1", 2);
        store->flush();
    }
    {
        // Scribble over one page in the middle of the file.
        const std::uintmax_t pages = fs::file_size(path) / 4096;
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(pages / 2 * 4096));
        std::string junk(4096, '\x5a');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    engine::setLogToStderr(false);
    auto store = KeyValueStore::open(path);
    engine::setLogToStderr(true);
    ASSERT_EQ(movedAside(dir, "store.sqlite").size(), 1u);
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        std::string value = store->getString("Stage" + std::to_string(i) + "Json", "");
        if (!value.empty()) {
            EXPECT_EQ(value, valueOf(i));
            ++kept;
        }
    }
    // One page holds about a dozen rows; everything else is still readable.
    EXPECT_GE(kept, count - 20);
    EXPECT_TRUE(store->savesToDisk());
    store.reset();
    auto reopened = KeyValueStore::open(path);
    EXPECT_EQ(reopened->getString("Stage0Json", ""), valueOf(0));
    EXPECT_EQ(movedAside(dir, "store.sqlite").size(), 1u);
    EXPECT_EQ(integrity(path), "ok");
}

// Permissions, for real: tests run as root, which may write anything, so the store is opened in
// a child process that first becomes the unprivileged user "nobody". The child's findings come
// back as bits of its exit status.
TEST(KeyValueStore, FileThatMayNotBeWrittenIsReadAndKept)
{
    struct Case {
        const char* name;
        mode_t dirMode;
        mode_t fileMode;
    };
    const Case cases[] = {
        {"read-only file", 0755, 0444},
        {"read-only folder", 0555, 0644},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("store.sqlite");
        {
            auto store = KeyValueStore::open(path);
            store->setInt("StageState1", 2);
            store->setString("StageListJson", "list");
            store->flush();
        }
        ASSERT_EQ(chmod(path.c_str(), c.fileMode), 0);
        ASSERT_EQ(chmod(dir.path().c_str(), c.dirMode), 0);

        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
                _exit(64);
            }
            engine::setLogToStderr(false);
            int findings = 0;
            {
                auto store = KeyValueStore::open(path);
                findings |= store->getInt("StageState1", 0) == 2 ? 0 : 1;
                findings |= store->getString("StageListJson", "") == "list" ? 0 : 2;
                findings |= store->savesToDisk() ? 4 : 0;
                store->setInt("StageState1", 3);
                findings |= store->getInt("StageState1", 0) == 3 ? 0 : 8;
            }
            _exit(findings);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        chmod(dir.path().c_str(), 0700);
        ASSERT_TRUE(WIFEXITED(status));
        const int findings = WEXITSTATUS(status);
        ASSERT_NE(findings, 64) << "cannot become nobody";
        EXPECT_EQ(findings & 1, 0) << "the stored number was not read";
        EXPECT_EQ(findings & 2, 0) << "the stored text was not read";
        EXPECT_EQ(findings & 4, 0) << "the store claims to save";
        EXPECT_EQ(findings & 8, 0) << "a write is not readable from memory";
        EXPECT_TRUE(movedAside(dir, "store.sqlite").empty());
        EXPECT_EQ(inFile(path, "StageListJson"), "list");
        EXPECT_EQ(integrity(path), "ok");
    }
}

// Every connection the store opens may hold no more pages than the file has: a full disk.
int fullDisk(sqlite3* db, char**, const sqlite3_api_routines*)
{
    return sqlite3_exec(db, "PRAGMA max_page_count = 4", nullptr, nullptr, nullptr);
}

TEST(KeyValueStore, FullDiskKeepsTheOldValuesAndSaysSo)
{
    TempDir dir;
    const std::string path = dir.file("store.sqlite");
    {
        auto store = KeyValueStore::open(path);
        store->setInt("StageState1", 2);
        store->setString("Stage1Json", "old");
        store->flush();
    }
    ASSERT_LE(fs::file_size(path), 4u * 4096);
    ASSERT_EQ(sqlite3_auto_extension(reinterpret_cast<void (*)(void)>(fullDisk)), SQLITE_OK);
    engine::setLogToStderr(false);
    {
        auto store = KeyValueStore::open(path);
        EXPECT_EQ(store->getInt("StageState1", 0), 2);
        EXPECT_EQ(store->getString("Stage1Json", ""), "old");
        EXPECT_TRUE(store->savesToDisk());
        store->setString("Stage1Json", std::string(40000, 'c'));
        store->flush();
        EXPECT_FALSE(store->savesToDisk());
        EXPECT_EQ(store->getInt("StageState1", 0), 2);
    }
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)(void)>(fullDisk));
    engine::setLogToStderr(true);
    EXPECT_TRUE(movedAside(dir, "store.sqlite").empty());
    auto reopened = KeyValueStore::open(path);
    EXPECT_EQ(reopened->getString("Stage1Json", ""), "old");
    EXPECT_EQ(reopened->getInt("StageState1", 0), 2);
    EXPECT_TRUE(reopened->savesToDisk());
}

// A writer process flushes in a loop and reports each flushed counter on a pipe; the test kills
// it with SIGKILL at random moments and reopens the store every time.
TEST(KeyValueStore, FlushedValuesSurviveSigkill)
{
    TempDir dir;
    const std::string path = dir.file("store.sqlite");
    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> delayMs(0, 40);
    int lastFlushed = 0;
    const int rounds = 40;

    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string writer = TM_KV_WRITER;
        char* argv[] = {writer.data(), const_cast<char*>(path.c_str()), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, writer.c_str(), &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);

        // Wait for the first flush, then let it run a random while longer.
        pollfd ready{out[0], POLLIN, 0};
        ASSERT_EQ(poll(&ready, 1, 10000), 1) << "the writer never flushed";
        usleep(static_cast<useconds_t>(delayMs(random)) * 1000);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        std::string reported;
        char buffer[4096];
        ssize_t n;
        while ((n = read(out[0], buffer, sizeof buffer)) > 0) {
            reported.append(buffer, static_cast<size_t>(n));
        }
        close(out[0]);
        // The last complete line is the last flush the writer finished.
        reported.erase(reported.find_last_of('\n') + 1);
        ASSERT_FALSE(reported.empty());
        reported.pop_back();
        int flushed = std::stoi(reported.substr(reported.find_last_of('\n') + 1));
        ASSERT_GT(flushed, lastFlushed);
        lastFlushed = flushed;

        auto store = KeyValueStore::open(path);
        ASSERT_TRUE(movedAside(dir, "store.sqlite").empty()) << "the store was found damaged";
        int counter = store->getInt("Counter", -1);
        EXPECT_GE(counter, flushed);
        // Each round writes the counter first, then the rest: the text is of this round or the last.
        std::string text = store->getString("Text", "");
        EXPECT_TRUE(text.rfind("値" + std::to_string(counter) + ":", 0) == 0 ||
                    text.rfind("値" + std::to_string(counter - 1) + ":", 0) == 0)
            << "counter " << counter << ", text " << text.substr(0, 20);
        store.reset();
        EXPECT_EQ(integrity(path), "ok");
    }
}

} // namespace
