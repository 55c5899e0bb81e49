/*
 * Starts the whole game against a loopback server or a closed port and checks which stage content
 * wins: the remote document, the copy kept in the store from an earlier start, or the packaged
 * files. A typical test registers an answer under the document path, lets a GameStart run to the
 * title, and then reads the StageManager, AppInfo and store singletons. Those singletons belong to
 * the whole process, so one start must be gone before the next is built. Starts that share a data
 * folder share the store file, which is how one start, or a store filled by hand, prepares the
 * next.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <picojson.h>
#include <sqlite3.h>

#include "App/AppDelegate.h"
#include "App/Settings.h"
#include "AppInfo/AppInfo.h"
#include "Content/JsonReader.h"
#include "GameTestSupport.h"
#include "LoopbackHttpServer.h"
#include "Manager/StageManager.h"
#include "engine/AudioPlayer.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"
#include "engine/StringUtils.h"
#include "engine/testing/Harness.h"

namespace {

using engine::testing::Harness;
using gametest::LogCapture;

// Begins with a slash because it is the path the server sees. The game's base URL is given as
// server.url("/"), and the two meet in a single slash, as the request-line test checks.
constexpr const char* kDocumentPath = "/app_master/zanmo.json";

// Only the body is set, so status, delay and the other switches keep the Route defaults. Tests
// that need a bad answer change those fields on the returned copy before registering it.
testsupport::LoopbackHttpServer::Route answer(const std::string& body)
{
    testsupport::LoopbackHttpServer::Route route;
    route.body = body;
    return route;
}

// Turns text into a JSON string literal, with the surrounding quotes and the escapes. The app
// master carries its stage list and scripts as strings that hold JSON, so such a member is written
// with one more layer of escaping than its own text has.
std::string quoted(const std::string& text)
{
    return picojson::value(text).serialize();
}

// The title is escaped here, but the answer goes in as raw JSON. That lets a caller choose its
// type: "2" gives the number 2, "12.9" a fraction, and "\"2\"" a string that validation must
// refuse.
std::string entry(int id, const std::string& title, const std::string& answer = "2")
{
    return engine::format(R"({"id": %d, "title": %s, "answer": %s, "question": "q", "comment": "c", "hint": "h"})",
                          id, quoted(title).c_str(), answer.c_str());
}

// A stage list for stages 0-60 whose titles say where they came from.
std::string remoteStageList(const std::string& mark = "遠隔")
{
    std::string text = "[";
    for (int stage = 0; stage <= 60; ++stage) {
        // The comma goes in front of each element except stage 0, so the array has no trailing
        // comma. With the default mark, stage 3 gets the title 遠隔3, which cannot be confused with
        // the packaged 事件3.
        text += (stage ? "," : "") + entry(stage, engine::format("%s%d", mark.c_str(), stage));
    }
    return text + "]";
}

// Has two chat lines where the packaged scripts of the stages it replaces have four, so the size
// of talkList alone tells which source was used. The emoji checks that a four-byte UTF-8 character
// survives the request and the store.
const std::string kRemoteScript =
    R"([{"id": 1, "chara_name": "ミサキ", "chara_id": 1, "talk": "遠くから😀", "image": ""},
        {"id": 2, "chara_name": "タケシ", "chara_id": 2, "talk": "届いた", "image": ""}])";

// One start of the game against `baseUrl`, keeping the store in `dataDir` across starts.
class GameStart {
public:
    // Builds the harness first and then points the game at this start's folder and host. Nothing
    // is requested yet; that happens when the delegate is started, so a test can still change
    // settings in between.
    GameStart(const std::string& baseUrl, const std::string& dataDir)
        : harness_(gametest::harnessOptions(gametest::fixtureRoot()))
    {
        gametest::resetGame();
        // The shared store may still be open on the previous start's folder. It is closed before
        // the writable path changes, so that the next use opens the file in dataDir.
        engine::KeyValueStore::closeShared();
        engine::FileUtils::getInstance().setWritablePath(dataDir);
        Settings::getInstance()->setBaseUrlOverride(baseUrl);
    }
    // The body runs before the members are destroyed, so the game is reset while the harness still
    // exists.
    ~GameStart() { gametest::resetGame(); }

    bool toTitle() { return gametest::startToTitle(harness_, delegate_); }
    Harness& harness() { return harness_; }

private:
    // Declared before the delegate, so it is built first and destroyed last.
    Harness harness_;
    AppDelegate delegate_;
};

// Fetches the shared store anew on each call. Do not keep the reference across starts, because
// GameStart closes the shared store when it is built.
engine::KeyValueStore& store()
{
    return engine::KeyValueStore::shared();
}

class Startup : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so tests do not see each other's
    // stores. Within one test the folder outlives the GameStart objects, which lets a later start
    // find what an earlier one saved.
    gametest::TempDir dataDir_;
};

// The baseline for the other tests: 61 stages, 事件 titles, four chat lines for an ordinary stage,
// isReview true and version 1.0.0 are what the game shows when nothing remote or stored is used.
TEST_F(Startup, WithoutNetworkThePackagedContentLoadsAndNothingIsStored)
{
    LogCapture log;
    // The player counts over the whole process, so earlier tests may have raised the number. Only
    // the difference across this start is meaningful.
    const int tunesBefore = engine::AudioPlayer::getInstance().musicStartCount();
    GameStart game(gametest::closedPortUrl(), dataDir_.str());
    ASSERT_TRUE(game.toTitle());

    EXPECT_TRUE(log.contains("##############START!!!!!!!!!!!"));
    // The parentheses around the vector are needed: without them the preprocessor would split the
    // braced list at its commas and pass the macro too many arguments.
    EXPECT_EQ(engine::FileUtils::getInstance().getSearchPaths(),
              (std::vector<std::string>{"sound", "data", "font"}));
    EXPECT_FLOAT_EQ(engine::Director::getInstance()->getAnimationInterval(), 1.0f / 60.0f);
    EXPECT_FALSE(engine::Director::getInstance()->isDisplayStats());
    EXPECT_EQ(engine::Director::getInstance()->getVisibleSize().width, 640.0f);
    EXPECT_EQ(engine::Director::getInstance()->getVisibleSize().height, 1136.0f);
    EXPECT_TRUE(log.contains("request failed"));
    EXPECT_TRUE(AppInfo::getInstance()->isReview);
    EXPECT_EQ(AppInfo::getInstance()->version, "1.0.0");

    const auto& list = StageManager::getInstance()->getStageList();
    ASSERT_EQ(list.size(), 61u);
    const auto stage3 = StageManager::getInstance()->getStageInfo(3);
    EXPECT_EQ(stage3.title, "事件3");
    ASSERT_EQ(stage3.talkList.size(), 4u);
    EXPECT_EQ(stage3.talkList[2].image, "photo.png");
    EXPECT_EQ(StageManager::getInstance()->getStageInfo(0).talkList.size(), 15u);

    // Packaged content must not be written to the store, or it would later look like a copy that
    // came from the server.
    EXPECT_FALSE(store().hasKey("StageListJson"));
    for (int stage = 0; stage <= 60; ++stage) {
        EXPECT_FALSE(store().hasKey(engine::format("Stage%dJson", stage))) << stage;
    }
    // Sound is on by default: the main tune started once.
    EXPECT_EQ(engine::AudioPlayer::getInstance().currentMusic(), "bgm_main.mp3");
    EXPECT_EQ(engine::AudioPlayer::getInstance().musicStartCount(), tunesBefore + 1);
    // The splash is gone for good: the title is the only scene.
    EXPECT_EQ(game.harness().sceneStack().size(), 1u);
}

TEST_F(Startup, EveryFailedRequestIsLoggedAndTheGameGoesOn)
{
    // A host that never answers would hold the splash for the client's whole time-out.
    const engine::HttpSettings usual = engine::HttpClient::getInstance().settings();
    engine::HttpSettings quick = usual;
    quick.totalTimeoutMs = 400;
    struct Case {
        const char* name;
        int status;
        bool neverAnswer;
        bool cutShort;
    };
    for (const Case& c : std::vector<Case>{{"host error", 500, false, false},
                                           {"no answer", 200, true, false},
                                           {"body cut short", 200, false, true},
                                           {"not found", 404, false, false}}) {
        SCOPED_TRACE(c.name);
        gametest::TempDir dir;
        testsupport::LoopbackHttpServer server;
        // The document itself is valid. If its 遠隔 titles showed up, the game would have used a
        // body whose status or length should have ruled it out.
        auto route = answer(R"({"StageList": )" + quoted(remoteStageList()) + "}");
        route.status = c.status;
        route.neverAnswer = c.neverAnswer;
        if (c.cutShort) {
            // Sends half of the body's bytes, so the transfer ends before the answer is complete.
            route.sendBytes = route.body.size() / 2;
        }
        server.route(kDocumentPath, route);
        LogCapture log;
        GameStart game(server.url("/"), dir.str());
        engine::HttpClient::getInstance().setSettings(quick);
        ASSERT_TRUE(game.toTitle());
        EXPECT_TRUE(log.contains("request failed"));
        EXPECT_EQ(StageManager::getInstance()->getStageInfo(3).title, "事件3");
        EXPECT_FALSE(store().hasKey("StageListJson"));
        // Either nothing of the document was kept, or looking up StageList gives a null value,
        // which is also what a missing key yields.
        EXPECT_TRUE(AppInfo::getInstance()->appMaster.empty() ||
                    AppInfo::getInstance()->appMaster["StageList"].is<picojson::null>());
    }
    engine::HttpClient::getInstance().setSettings(usual);
}

// The first start is online and fills the store; the second has the same folder but a closed port,
// so 遠隔 titles there can only have come from the store.
TEST_F(Startup, RemoteContentIsUsedStoredAndServesLaterStartsWithoutNetwork)
{
    testsupport::LoopbackHttpServer server;
    const std::string list = remoteStageList();
    // Covers three kinds of member: a full list, a script for one stage, and an explicit null for
    // another.
    server.route(kDocumentPath, answer(R"({"isReview": "0", "version": "2.1.0", "StageList": )" + quoted(list) +
                                     R"(, "Stage3": )" + quoted(kRemoteScript) + R"(, "Stage4": null})"));
    {
        GameStart game(server.url("/"), dataDir_.str());
        ASSERT_TRUE(game.toTitle());
        EXPECT_EQ(server.requestCount(kDocumentPath), 1);
        EXPECT_FALSE(AppInfo::getInstance()->isReview);
        EXPECT_EQ(AppInfo::getInstance()->version, "2.1.0");

        auto stage3 = StageManager::getInstance()->getStageInfo(3);
        EXPECT_EQ(stage3.title, "遠隔3");
        ASSERT_EQ(stage3.talkList.size(), 2u);
        EXPECT_EQ(stage3.talkList[0].talk, "遠くから😀");
        // Other stages keep their packaged scripts; a null member counts as absent.
        EXPECT_EQ(StageManager::getInstance()->getStageInfo(4).talkList.size(), 4u);

        // The stored text is compared with the string inside the document, byte for byte. The game
        // keeps the member as it was sent and does not serialize it again.
        EXPECT_EQ(store().getString("StageListJson", ""), list);
        EXPECT_EQ(store().getString("Stage3Json", ""), kRemoteScript);
        EXPECT_FALSE(store().hasKey("Stage4Json"));
    }
    {
        LogCapture log;
        GameStart game(gametest::closedPortUrl(), dataDir_.str());
        ASSERT_TRUE(game.toTitle());
        EXPECT_TRUE(log.contains("request failed"));
        auto stage3 = StageManager::getInstance()->getStageInfo(3);
        EXPECT_EQ(stage3.title, "遠隔3");
        EXPECT_EQ(stage3.talkList.size(), 2u);
        EXPECT_EQ(StageManager::getInstance()->getStageInfo(5).title, "遠隔5");
        // The document had no Stage5 member, so this stage mixes a stored title with its packaged
        // script.
        EXPECT_EQ(StageManager::getInstance()->getStageInfo(5).talkList.size(), 4u);
    }
}

TEST_F(Startup, InvalidRemoteDocumentsAreNeitherUsedNorStored)
{
    const std::string good = remoteStageList();
    const std::string missingAnswer =
        "[" + entry(0, "a") + R"(, {"id": 1, "title": "b", "question": "q", "comment": "c", "hint": "h"}])";
    const std::string stringAnswer = "[" + entry(0, "a", "\"2\"") + "]";
    // Inserting at position 1 puts the padding just after the opening brace, as an extra member of
    // stage 0. The padding alone is kContentMaxBytes long, so the text around it pushes the list
    // over the cap.
    const std::string overContentCap =
        "[" + entry(0, "a").insert(1, "\"pad\": " + quoted(std::string(JsonReader::kContentMaxBytes, 'x')) + ", ") +
        "]";
    struct Case {
        const char* name;
        std::string body;
    };
    // The cases fail at different depths: the document itself, the type of a member, the JSON
    // inside a member, and the fields of its elements. The two caps are separate, one for the
    // whole document and one for the content within it.
    const std::vector<Case> cases = {
        {"not JSON", "<html>503</html>"},
        {"not an object", "[" + quoted(good) + "]"},
        {"StageList not a string", R"({"isReview": "1", "version": "1", "StageList": )" + good + "}"},
        {"element missing answer", R"({"StageList": )" + quoted(missingAnswer) + "}"},
        {"answer a string", R"({"StageList": )" + quoted(stringAnswer) + "}"},
        {"nesting 100 000 deep", R"({"StageList": )" + quoted(std::string(100000, '[') + std::string(100000, ']')) + "}"},
        {"stage list over the cap", R"({"StageList": )" + quoted(overContentCap) + "}"},
        {"document over the cap",
         R"({"StageList": )" + quoted(good) + R"(, "pad": )" +
             quoted(std::string(JsonReader::kAppMasterMaxBytes, 'x')) + "}"},
        {"trailing garbage", R"({"StageList": )" + quoted(good + " ]") + "}"},
        {"stage script not an array of objects", R"({"Stage5": "[1, 2]"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, so a copy wrongly stored by one case cannot affect the
        // next.
        gametest::TempDir dir;
        testsupport::LoopbackHttpServer server;
        server.route(kDocumentPath, answer(c.body));
        GameStart game(server.url("/"), dir.str());
        ASSERT_TRUE(game.toTitle());
        EXPECT_EQ(StageManager::getInstance()->getStageList().size(), 61u);
        EXPECT_EQ(StageManager::getInstance()->getStageInfo(3).title, "事件3");
        EXPECT_EQ(StageManager::getInstance()->getStageInfo(5).talkList.size(), 4u);
        EXPECT_FALSE(store().hasKey("StageListJson"));
        EXPECT_FALSE(store().hasKey("Stage5Json"));
    }
}

// `piece` repeated `times` times.
std::string repeated(const std::string& piece, std::size_t times)
{
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

// A stage list for stages 0-60 in which `change` has edited the elements.
std::string editedStageList(const std::function<void(picojson::array&)>& change)
{
    // Parses the good list, lets the caller edit it through the reference that get returns, and
    // serializes the result. The text stays well-formed JSON, so a refusal must come from the
    // edit.
    picojson::value list;
    const std::string error = picojson::parse(list, remoteStageList());
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a string.
    EXPECT_TRUE(error.empty()) << error;
    change(list.get<picojson::array>());
    return list.serialize();
}

// Documents a hostile server could send, each served to a game whose store holds good copies
// from an earlier start: none may crash the start, be used or be stored over those copies,
// and each is logged with its first problem in a short line.
TEST_F(Startup, HostileAppMastersAreRefusedAndTheStoredCopiesStay)
{
    const std::string storedList = remoteStageList("保存");
    const std::string noNulScript = R"([{"id": 1, "chara_name": "ミサキ", "chara_id": 1, "talk": "a\u0000b", "image": ""}])";
    const std::string octalAnswer = [] {
        std::string list = remoteStageList();
        // The 11 characters replaced are the first "answer": 2, which belongs to stage 0. JSON
        // does not allow a leading zero, so 012 must be refused and not read as 12 or as octal.
        return list.replace(list.find("\"answer\": 2"), 11, "\"answer\": 012");
    }();
    // On one line of about 150 KB, like the document whose whole text once went to the log.
    const std::string goodDocument = R"({"isReview": "0", "version": "9", "StageList": )" + quoted(remoteStageList()) +
                                     R"(, "pad": ")" + std::string(140000, 'x') + "\"}";
    struct Case {
        const char* name;
        std::string body;
        int status;
        std::string logged; // the first problem, as logged
    };
    // Byte positions count from 0. Eight levels of the five-byte {"a": fill bytes 0 to 39, so the
    // ninth opens at 40. The broken UTF-8 follows 46 good bytes; E3 81 lacks its third byte.
    // Erasing byte 11 removes the colon after "isReview", so the parser stumbles at byte 12, the
    // quote before 0. Dropping the last two bytes leaves the pad string unclosed. The 206 answer
    // carries a valid document, so its status alone must refuse it.
    const std::vector<Case> cases = {
        {"an empty stage list", R"({"StageList": "[]"})", 200, "remote StageList rejected: element -1: id: stage 0 is missing"},
        {"a stage list without stage 40",
         R"({"StageList": )" + quoted(editedStageList([](picojson::array& a) { a.erase(a.begin() + 40); })) + "}", 200,
         "stage 40 is missing"},
        {"a title of 300 000 characters",
         R"({"StageList": )" + quoted(editedStageList([](picojson::array& a) {
             // The limit counts characters, not bytes: this one takes three bytes in UTF-8, yet
             // the log must say 300000 and not 900000.
             a[3].get<picojson::object>()["title"] = picojson::value(repeated("長", 300000));
         })) + "}",
         200, "element 3: title: 300000 characters long, the limit is 15"},
        {"500 KB of nested objects", repeated(R"({"a":)", 100000), 200, "app master: nested deeper than 8 levels at byte 40"},
        {"10 000 levels inside the stage list", R"({"StageList": )" + quoted(repeated(R"({"a":)", 10000)) + "}", 200,
         "nested deeper than 8 levels"},
        {"a number outside the grammar",
         R"({"StageList": )" + quoted(octalAnswer) + "}",
         200, "number 012 at byte"},
        {"invalid UTF-8 in a chat line", R"({"isReview": "0", "Stage5": "[{\"talk\": \"あ)" + std::string("\xE3\x81") + R"(\"}]"})",
         200, "app master: invalid UTF-8 at byte 46 in \"Stage5\""},
        {"a NUL in a chat line", R"({"Stage5": )" + quoted(noNulScript) + "}", 200,
         "remote Stage5 rejected: element -1: -: invalid JSON: a \\u0000 (NUL) at byte 63 in \"talk\""},
        {"a byte-order mark before a long document", "\xEF\xBB\xBF" + goodDocument, 200,
         "app master: starts with a UTF-8 byte-order mark"},
        {"a long document cut off", goodDocument.substr(0, goodDocument.size() - 2), 200,
         "app master: syntax error: the text ends early"},
        {"a syntax error early in a long document", std::string(goodDocument).erase(11, 1), 200,
         "app master: syntax error near byte 12: \"Review\\\" \\\"0\\\", \\\"version"},
        {"a partial answer", goodDocument, 206, "request failed: HTTP status 206"},
        {"an answer without content", "", 204, "request failed: HTTP status 204"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gametest::TempDir dir;
        {
            // Fills the file the game will open, under the same folder and the name store.sqlite.
            // The inner scope ends this handle before the game starts.
            auto kv = engine::KeyValueStore::open(dir.str() + "store.sqlite");
            kv->setStrings({{"StageListJson", storedList}, {"Stage5Json", kRemoteScript}});
            kv->flush();
        }
        testsupport::LoopbackHttpServer server;
        auto route = answer(c.body);
        route.status = c.status;
        server.route(kDocumentPath, route);
        LogCapture log;
        GameStart game(server.url("/"), dir.str());
        ASSERT_TRUE(game.toTitle());

        EXPECT_TRUE(log.contains(c.logged));
        // The size is in bytes. Documents here reach hundreds of kilobytes, so a message that
        // quoted one in full would break this limit at once.
        for (const std::string& line : log.lines()) {
            EXPECT_LE(line.size(), 240u) << line.substr(0, 240);
        }
        StageManager* stages = StageManager::getInstance();
        EXPECT_EQ(stages->getStageList().size(), 61u);
        EXPECT_EQ(stages->getStageInfo(3).title, "保存3");
        // Two lines mean the stored script is in use; the packaged one would give four.
        ASSERT_EQ(stages->getStageInfo(5).talkList.size(), 2u);
        EXPECT_EQ(stages->getStageInfo(5).talkList[1].talk, "届いた");
        EXPECT_EQ(store().getString("StageListJson", ""), storedList);
        EXPECT_EQ(store().getString("Stage5Json", ""), kRemoteScript);
    }
}

// Runs `sql` on the store file through a connection of its own.
void executeOnStore(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    // Opened without SQLITE_OPEN_CREATE, so a wrong path fails here and does not quietly create an
    // empty database.
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    // SQLite allocates the message, so it must be released with sqlite3_free, which accepts the
    // null left by a successful call.
    sqlite3_free(message);
    sqlite3_close(db);
}

// The app master's members go to the store together. When the store cannot take one of them
// (a trigger refuses stage 40's script, as a full disk or a kill part way would), the file
// keeps the earlier list and script: no later start shows stage 40's title from one document
// and its chat from another.
TEST_F(Startup, TheAppMastersMembersAreStoredTogetherOrNotAtAll)
{
    const std::string path = dataDir_.str() + "store.sqlite";
    const std::string oldList = remoteStageList("保存");
    {
        auto kv = engine::KeyValueStore::open(path);
        kv->setStrings({{"StageListJson", oldList}, {"Stage40Json", kRemoteScript}});
        kv->flush();
    }
    // A trigger is part of the database file, so it also applies to the game's own connection. It
    // refuses only the Stage40Json key; the new StageListJson would go in if the members were
    // written one by one, and that is what the test would catch.
    executeOnStore(path, "CREATE TRIGGER refuse BEFORE INSERT ON kv WHEN NEW.key = 'Stage40Json' "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const std::string newScript = R"([{"id": 1, "chara_name": "ミサキ", "chara_id": 1, "talk": "新しい", "image": ""}])";
    testsupport::LoopbackHttpServer server;
    server.route(kDocumentPath, answer(R"({"StageList": )" + quoted(remoteStageList()) + R"(, "Stage40": )" +
                                       quoted(newScript) + "}"));
    {
        GameStart game(server.url("/"), dataDir_.str());
        ASSERT_TRUE(game.toTitle());
        // This run uses the new document whole.
        EXPECT_EQ(StageManager::getInstance()->getStageInfo(40).title, "遠隔40");
        EXPECT_EQ(StageManager::getInstance()->getStageInfo(40).talkList.at(0).talk, "新しい");
        // Closes the game's store while the trigger still stands, so this run has finished with
        // the file before the trigger is dropped.
        engine::KeyValueStore::closeShared();
    }
    executeOnStore(path, "DROP TRIGGER refuse");
    // With no network this start shows what the file really holds. Title and chat must both be the
    // old ones: 保存40 together with the two lines of kRemoteScript.
    GameStart later(gametest::closedPortUrl(), dataDir_.str());
    ASSERT_TRUE(later.toTitle());
    EXPECT_EQ(StageManager::getInstance()->getStageInfo(40).title, "保存40");
    ASSERT_EQ(StageManager::getInstance()->getStageInfo(40).talkList.size(), 2u);
    EXPECT_EQ(StageManager::getInstance()->getStageInfo(40).talkList[0].talk, "遠くから😀");
}

TEST_F(Startup, AStoredCopyThatFailsValidationGivesWayToThePackagedFile)
{
    {
        auto kv = engine::KeyValueStore::open(dataDir_.str() + "store.sqlite");
        // This one is well-formed JSON but lacks fields and stages, while the script below does
        // not parse at all. Both must lead to the packaged content, so stored text is checked
        // again when it is read.
        kv->setString("StageListJson", "[{\"id\": 1}]");
        kv->setString("Stage2Json", "not json");
        kv->flush();
    }
    GameStart game(gametest::closedPortUrl(), dataDir_.str());
    ASSERT_TRUE(game.toTitle());
    EXPECT_EQ(StageManager::getInstance()->getStageList().size(), 61u);
    EXPECT_EQ(StageManager::getInstance()->getStageInfo(2).talkList.size(), 4u);
}

TEST_F(Startup, NumbersTruncateAndTheLaterOfTwoEqualIdsWins)
{
    testsupport::LoopbackHttpServer server;
    const std::string list = [] {
        // Puts the special stages first, so their positions are known: index 2 is the first stage
        // 7 and index 3 the second. The loop then adds the other 58 stages, giving 4 + 58 = 62
        // elements with none of 0 to 60 missing.
        std::string text =
            "[" + entry(1, "一", "12.9") + "," + entry(2, "二", "-1.5") + "," + entry(7, "前") + "," + entry(7, "後");
        for (int stage = 0; stage <= 60; ++stage) {
            if (stage != 1 && stage != 2 && stage != 7) {
                text += "," + entry(stage, "他");
            }
        }
        return text + "]";
    }();
    server.route(kDocumentPath, answer(R"({"StageList": )" + quoted(list) + "}"));
    GameStart game(server.url("/"), dataDir_.str());
    ASSERT_TRUE(game.toTitle());

    StageManager* stages = StageManager::getInstance();
    EXPECT_EQ(stages->getStageInfo(1).answer, 12);
    // Truncation goes toward zero: -1.5 becomes -1, where rounding down would give -2.
    EXPECT_EQ(stages->getStageInfo(2).answer, -1);
    EXPECT_EQ(stages->getStageInfo(7).title, "後");
    // Both elements with id 7 stay in the list. Only the lookup by number prefers the later one,
    // and each of the two gets the stage's script.
    ASSERT_EQ(stages->getStageList().size(), 62u);
    EXPECT_EQ(stages->getStageList()[2].title, "前");
    EXPECT_EQ(stages->getStageList()[2].talkList.size(), 4u);
    EXPECT_EQ(stages->getStageList()[3].talkList.size(), 4u);

    // A number the list does not have: that number, no answer line, nothing else.
    const auto missing = stages->getStageInfo(61);
    EXPECT_EQ(missing.id, 61);
    EXPECT_EQ(missing.answer, 0);
    EXPECT_TRUE(missing.title.empty());
    EXPECT_TRUE(missing.talkList.empty());
}

TEST_F(Startup, TheRequestGoesToTheConfiguredHostForZanmo)
{
    testsupport::LoopbackHttpServer server;
    server.route(kDocumentPath, answer(R"({"isReview": "1", "version": "3"})"));
    GameStart game(server.url("/"), dataDir_.str());
    ASSERT_TRUE(game.toTitle());
    EXPECT_EQ(server.requestCount(kDocumentPath), 1);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The space at the end of the pattern shows that the path stops there, with no query after it.
    EXPECT_EQ(server.lastRequestHead(kDocumentPath).rfind("GET /app_master/zanmo.json ", 0), 0u);
    EXPECT_TRUE(AppInfo::getInstance()->isReview);
    EXPECT_EQ(AppInfo::getInstance()->version, "3");
}

TEST_F(Startup, TheSplashWaitsForTheRequestAndTheBackgroundOnlyStopsTheFrameLoop)
{
    testsupport::LoopbackHttpServer server;
    testsupport::LoopbackHttpServer::Route slow = answer(R"({"isReview": "1", "version": "1"})");
    // This delay runs in real time, while stepSeconds moves the game clock, so two game seconds
    // can pass before the answer arrives.
    slow.delay = std::chrono::milliseconds(300);
    server.route(kDocumentPath, slow);
    GameStart game(server.url("/"), dataDir_.str());
    // Started directly on the harness and not through toTitle, so the test can look at the game
    // while the splash is still up.
    AppDelegate delegate;
    ASSERT_TRUE(game.harness().start(delegate));
    // Well over a fade's time passes on the game clock while the request is still out.
    game.harness().stepSeconds(2);
    EXPECT_FALSE(gametest::titleIsRunning(game.harness()));
    ASSERT_TRUE(gametest::stepToTitle(game.harness()));

    const std::string tune = engine::AudioPlayer::getInstance().currentMusic();
    const int starts = engine::AudioPlayer::getInstance().musicStartCount();
    game.harness().enterBackground();
    EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
    game.harness().enterForeground();
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
    EXPECT_EQ(engine::AudioPlayer::getInstance().currentMusic(), tune);
    // An unchanged tune name would not reveal a restart, so the start count is compared too.
    EXPECT_EQ(engine::AudioPlayer::getInstance().musicStartCount(), starts);
}

TEST_F(Startup, TheGamesEndDropsTheAppMasterRequestAndItsLateAnswerReachesNobody)
{
    testsupport::LoopbackHttpServer server;
    server.route(kDocumentPath, answer(R"({"isReview": "0", "version": "9", "StageList": )" +
                                       quoted(remoteStageList()) + "}"));
    LogCapture log;
    GameStart game(server.url("/"), dataDir_.str());
    AppDelegate delegate;
    ASSERT_TRUE(game.harness().start(delegate));
    // No frame has run: the answer waits in the main-thread queue when the game ends.
    ASSERT_TRUE(server.waitForRequests(kDocumentPath, 1, std::chrono::seconds(5)));
    // The wait above shows only that the server received the request. This pause gives the answer
    // time to travel back and be queued while no frame runs to deliver it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(AppInfo::getInstance()->isRequestPending());

    game.harness().terminate();
    EXPECT_FALSE(AppInfo::getInstance()->isRequestPending());
    // Runs frames after the end so that a queued answer would get its chance to be delivered. The
    // checks below then show that neither the list nor version 9 got through.
    game.harness().stepFrames(40);
    EXPECT_TRUE(StageManager::getInstance()->getStageList().empty());
    EXPECT_EQ(AppInfo::getInstance()->version, "1.0.0");
    EXPECT_FALSE(store().hasKey("StageListJson"));
    EXPECT_FALSE(gametest::titleIsRunning(game.harness()));
    // Dropping the request at the game's end is not logged as a failure.
    EXPECT_FALSE(log.contains("request failed"));
}

TEST(StartupScreens, SplashAndTitleAsThePlayerSeesThem)
{
    // The real pictures; screenshots land in the build folder for people to look at.
    gametest::resetGame();
    gametest::TempDir dataDir;
    {
        // Given no fixture root, unlike GameStart, so this start shows the real content. The inner
        // scope destroys the harness and delegate before the final reset.
        Harness harness(gametest::harnessOptions());
        engine::FileUtils::getInstance().setWritablePath(dataDir.str());
        Settings::getInstance()->setBaseUrlOverride(gametest::closedPortUrl());
        AppDelegate delegate;
        ASSERT_TRUE(harness.start(delegate));
        harness.stepFrames(1);
        const std::string folder = std::string(TM_BINARY_DIR) + "/screens/";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(harness.screenshot(folder + "splash.png"));
        engine::Node* splash = harness.find("main_layer");
        ASSERT_NE(splash, nullptr);
        if (!splash->getChildren().empty()) {
            // Half of the 640 by 1136 design size, so the first child sits at the centre of the
            // screen.
            EXPECT_EQ(splash->getChildren()[0]->getPosition().x, 320.0f);
            EXPECT_EQ(splash->getChildren()[0]->getPosition().y, 568.0f);
        }
        ASSERT_TRUE(gametest::stepToTitle(harness));
        harness.stepSeconds(0.6);
        EXPECT_TRUE(harness.screenshot(folder + "title.png"));
    }
    gametest::resetGame();
}

} // namespace
