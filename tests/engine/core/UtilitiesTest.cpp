/*
 * Checks three engine helpers through their public calls: printf-like formatting, seeded random
 * integers and the log. The tests share no variables, but the random seed and the log's sink and
 * stderr switch live in the engine and outlast a test. The log test therefore clears its sink and
 * turns stderr on again before it checks what was captured.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/StringUtils.h"

namespace {

TEST(Utilities, FormatWritesWholeStringsOfAnyLength) {
    const std::string longText(5000, 'x');
    struct Case {
        std::string got;
        std::string expected;
    };
    const Case cases[] = {
        {engine::format("Stage%d.json", 12), "Stage12.json"},
        {engine::format("「%s」のダメ男はだれ？", "消えた手紙"), "「消えた手紙」のダメ男はだれ？"},
        {engine::format("%s", ""), ""},
        {engine::format("%s|%d", longText.c_str(), 7), longText + "|7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got, c.expected);
    }
}

TEST(Utilities, RandomIntCoversTheClosedRangeAndRepeatsWithTheSeed) {
    const std::pair<int, int> ranges[] = {{0, 3}, {-2, 2}, {5, 5}, {1, 60}};
    for (auto [low, high] : ranges) {
        std::set<int> seen;
        // In the widest range, 1..60, 2000 draws give about 33 per value, so a value never seen
        // points to one that cannot be drawn rather than to bad luck.
        for (int i = 0; i < 2000; ++i) {
            int v = engine::randomInt(low, high);
            ASSERT_GE(v, low);
            ASSERT_LE(v, high);
            seen.insert(v);
        }
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(high - low + 1))
            << "both ends of " << low << ".." << high << " are reachable";
    }

    auto draw = [] {
        std::vector<int> values;
        for (int i = 0; i < 20; ++i) {
            values.push_back(engine::randomInt(0, 1000000));
        }
        return values;
    };
    engine::seedRandom(42);
    // Twenty draws from 1000001 possible values would hardly match by chance, so equal runs show
    // that seeding restarts the sequence.
    std::vector<int> first = draw();
    engine::seedRandom(42);
    EXPECT_EQ(draw(), first);
}

TEST(Utilities, FailedAssertionIsLoggedAndExecutionGoesOn) {
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
    engine::setLogToStderr(false);
    engine::setLogSink([&](engine::LogLevel level, const std::string& line) {
        lines.emplace_back(level, line);
    });
    engine::log("loaded %d stages", 61);
    engine::logAssert(true, "not written");
    engine::logAssert(false, "image missing");
    // The sink writes to a local by reference, so it goes before the ASSERT below, which leaves
    // the test at once when it fails.
    engine::setLogSink({});
    engine::setLogToStderr(true);

    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].first, engine::LogLevel::Debug);
    EXPECT_EQ(lines[0].second, "loaded 61 stages");
    EXPECT_EQ(lines[1].first, engine::LogLevel::Assert);
    EXPECT_EQ(lines[1].second, "image missing");
}

} // namespace
