// The log file: a fresh file per run with the last runs kept beside it, turned over at its size
// cap, and the stderr copy a choice of its own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Log.h"

namespace {

namespace fs = std::filesystem;

// Gives each test its own temporary directory, with `path_` naming a log file in it that does not
// exist yet. The log settings belong to the whole process, so TearDown puts the file and the
// stderr copy back for the next test. It does not reset the sink: a test that sets one has to
// clear it itself.
class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place, so it needs a writable buffer, and the same
        // string then holds the real name.
        std::string pattern = (fs::temp_directory_path() / "tm-log-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = (dir_ / "game.log").string();
    }
    void TearDown() override {
        // An empty path closes the log file. This comes before remove_all so the log no longer has
        // a file open in the directory being deleted.
        ASSERT_TRUE(engine::setLogFile(""));
        engine::setLogToStderr(true);
        // With an error_code, remove_all reports a failure through it instead of throwing out of
        // TearDown.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // Gives the lines without their newlines. A file that cannot be opened gives an empty vector,
    // because the first getline already fails.
    static std::vector<std::string> lines(const std::string& path) {
        std::ifstream in(path);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) {
            out.push_back(line);
        }
        return out;
    }
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before the next step runs.
    static void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    // The message of a file line, after its "YYYY-MM-DD HH:MM:SS.mmm " time.
    static std::string message(const std::string& line) { return line.size() > 24 ? line.substr(24) : ""; }

    fs::path dir_;
    std::string path_;
};

TEST_F(LogFileTest, EachRunStartsAFreshFileAndKeepsTheLastOnes) {
    write(path_, "run 3\n");
    write(path_ + ".1", "run 2\n");
    write(path_ + ".2", "run 1\n");
    engine::setLogToStderr(false);
    // The braces hold the size cap in bytes and the number of older files to keep. One mebibyte is
    // far more than this test writes, so only the start of the run can turn the files over. Run 3
    // moves to .1, run 2 to .2, and run 1 has no place left.
    ASSERT_TRUE(engine::setLogFile(path_, {1024 * 1024, 2}));
    engine::log("run %d", 4);

    const std::vector<std::string> current = lines(path_);
    // An ASSERT, since the checks below index current[0].
    ASSERT_EQ(current.size(), 1u);
    EXPECT_EQ(message(current[0]), "run 4");
    // The time comes first: "2024-05-01 13:02:03.456 ".
    EXPECT_EQ(current[0][4], '-');
    // Offsets in the time: 4 is the first dash, 13 the colon after the hour, 19 the dot before the
    // milliseconds.
    EXPECT_EQ(current[0][13], ':');
    EXPECT_EQ(current[0][19], '.');
    EXPECT_EQ(lines(path_ + ".1"), std::vector<std::string>{"run 3"});
    EXPECT_EQ(lines(path_ + ".2"), std::vector<std::string>{"run 2"});
    EXPECT_FALSE(fs::exists(path_ + ".3")) << "only two older files are kept";
}

TEST_F(LogFileTest, AFileThatReachesItsCapIsTurnedOverWithoutLosingLines) {
    engine::setLogToStderr(false);
    // A line takes 24 characters of time, 7 of text and a newline, 32 bytes in all. Forty lines
    // make 1280 bytes, more than the 900 that three files may hold, so the oldest lines have to
    // drop out.
    constexpr std::uintmax_t kCap = 300;
    ASSERT_TRUE(engine::setLogFile(path_, {kCap, 2}));
    for (int i = 0; i < 40; ++i) {
        engine::log("line %02d", i);
    }
    // Every file stays within the cap; the newest lines are in the current file, the ones
    // before them in .1 and .2, in order and without a gap.
    std::vector<std::string> all;
    // Goes from the oldest file to the newest, so `all` ends up in the order of writing.
    for (const std::string& file : {path_ + ".2", path_ + ".1", path_}) {
        // file_size throws for a missing file, so the test stops here first.
        ASSERT_TRUE(fs::exists(file)) << file;
        EXPECT_LE(fs::file_size(file), kCap) << file;
        for (const std::string& line : lines(file)) {
            all.push_back(message(line));
        }
    }
    EXPECT_FALSE(fs::exists(path_ + ".3"));
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back(), "line 39");
    // Skips the five characters of "line " to read the number. How many old lines were dropped is
    // not fixed here, only that the numbers run on from the first one kept up to 39.
    const int first = std::atoi(all.front().c_str() + 5);
    for (std::size_t i = 0; i < all.size(); ++i) {
        char expected[16];
        std::snprintf(expected, sizeof expected, "line %02d", first + static_cast<int>(i));
        EXPECT_EQ(all[i], expected);
    }
}

// Runs `body` with stderr sent to a file and gives back what reached it.
template <typename Body>
std::string stderrOf(const fs::path& dir, Body body) {
    const std::string capture = (dir / "stderr.txt").string();
    // Anything still buffered belongs to the real stderr, so it goes out before the switch.
    std::fflush(stderr);
    // This duplicate is the only way back to the real stderr once dup2 has replaced the
    // descriptor.
    const int saved = dup(STDERR_FILENO);
    std::FILE* file = std::fopen(capture.c_str(), "w");
    // The switch is made on the descriptor, so it catches both stdio output and direct writes to
    // descriptor 2.
    dup2(fileno(file), STDERR_FILENO);
    body();
    // Flushed again while the descriptor still points at the file, or buffered text would reach
    // the real stderr and be missing from the capture.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::fclose(file);
    std::ifstream in(capture);
    std::string text;
    // With '\0' as the delimiter, getline takes the whole file, newlines included. An empty file
    // gives an empty string.
    std::getline(in, text, '\0');
    return text;
}

TEST_F(LogFileTest, StderrGetsLinesOnlyWhileItIsOnAndTheFileOnlyWhileItIsOpen) {
    ASSERT_TRUE(engine::setLogFile(path_));
    std::vector<std::string> sunk;
    engine::setLogSink([&](engine::LogLevel, const std::string& line) { sunk.push_back(line); });
    const std::string quiet = stderrOf(dir_, [] {
        engine::setLogToStderr(false);
        engine::log("quiet line");
    });
    const std::string verbose = stderrOf(dir_, [] {
        engine::setLogToStderr(true);
        engine::log("verbose line");
    });
    // Stderr is still on from the verbose step, so the next line has to reach stderr and the sink
    // but not the file.
    ASSERT_TRUE(engine::setLogFile(""));
    const std::string closed = stderrOf(dir_, [] { engine::log("after close"); });
    // The sink holds a reference to the local `sunk`, so it is cleared before that goes out of
    // scope.
    engine::setLogSink({});

    EXPECT_EQ(quiet, "");
    EXPECT_EQ(verbose, "verbose line\n");
    EXPECT_EQ(closed, "after close\n");
    const std::vector<std::string> file = lines(path_);
    ASSERT_EQ(file.size(), 2u);
    EXPECT_EQ(message(file[0]), "quiet line");
    EXPECT_EQ(message(file[1]), "verbose line");
    // The sink gets all three lines, whatever the file and stderr settings are, and without the
    // time in front.
    EXPECT_EQ(sunk, (std::vector<std::string>{"quiet line", "verbose line", "after close"}));
}

TEST_F(LogFileTest, AFileThatCannotBeWrittenIsReportedAndTheLogGoesOn) {
    engine::setLogToStderr(false);
    // The directory "missing" is never created, so the file cannot be opened. The call has to
    // answer false and leave the rest of the log working.
    EXPECT_FALSE(engine::setLogFile((dir_ / "missing" / "game.log").string()));
    std::vector<std::string> sunk;
    engine::setLogSink([&](engine::LogLevel, const std::string& line) { sunk.push_back(line); });
    engine::log("still logged");
    engine::setLogSink({});
    EXPECT_EQ(sunk, std::vector<std::string>{"still logged"});
}

} // namespace
