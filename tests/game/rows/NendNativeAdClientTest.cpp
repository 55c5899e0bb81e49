/*
 * Tests NendNativeAdClient directly, without the cache or its nodes. A client is built from a key,
 * a spot and a mark style; loadAd starts a load whose callback runs while later frames are
 * stepped, and renderAdViews then copies the ad into the children that a binder names. The ad
 * source and the link opener are static, so clients share them and a test sets its source before
 * loading; otherwise the fixture's packaged list is used.
 */
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "LoopbackHttpServer.h"
#include "RowsFixture.h"
#include "engine/FileUtils.h"
#include "engine/Node.h"
#include "engine/Texture.h"
#include "nend_module/NendNativeAdBinder.h"
#include "nend_module/NendNativeAdClient.h"
#include "nend_module/NendNativeLabel.h"
#include "nend_module/NendNativeSprite.h"

namespace {

using nend_module::NendNativeAdClient;
using rowstest::RowsTest;

constexpr const char* kKey = "8d1b6f0c3e9a27d4f5b0c8e61a3d9f27b4e0c5a1";
constexpr const char* kSpot = "731206";

// What a load's callback reported. calls counts up instead of being a flag, so a second answer to
// one load is noticed.
struct Answer {
    int calls = 0;
    int code = 0;
    std::string message;
};

class NendNativeAdClientTest : public RowsTest {
protected:
    // Writes `text` to a file in the writable directory and returns its absolute path.
    std::string writeList(const std::string& name, const std::string& text)
    {
        const std::string path = harness_.writablePath() + name;
        // The unnamed stream closes at the end of this statement, so the list is complete before
        // anyone reads it. Writing the same name again replaces the old content.
        std::ofstream(path) << text;
        return path;
    }

    // The callback keeps its own share of the answer, so the record stays valid even if the
    // callback outlives the test's pointer. Two loads given the same answer add to one count.
    static NendNativeAdClient::LoadCallback recordInto(std::shared_ptr<Answer> answer)
    {
        return [answer](int code, const std::string& message) {
            ++answer->calls;
            answer->code = code;
            answer->message = message;
        };
    }

    // A container with the two labels and the image the binder names.
    static engine::Node* makeContainer(nend_module::NendNativeAdBinder& binder)
    {
        engine::Node* box = engine::Node::create();
        box->setContentSize({600, 400});
        auto* pr = nend_module::NendNativeLabel::create();
        pr->setName("pr");
        auto* title = nend_module::NendNativeLabel::create();
        title->setName("title");
        auto* picture = nend_module::NendNativeSprite::create();
        picture->setName("picture");
        // The picture has the box's size from the start, so a test can tell whether filling it
        // changes that.
        picture->setContentSize({600, 400});
        box->addChild(pr);
        box->addChild(title);
        box->addChild(picture);
        // These must equal the names set on the children above: names are all that ties the binder
        // to the container.
        binder.setPrText_Name("pr");
        binder.setShortTitle_Name("title");
        binder.setAdImage_Name("picture");
        return box;
    }

    static std::string textOf(engine::Node* box, const std::string& name)
    {
        const auto* label = dynamic_cast<engine::Label*>(box->getChildByName(name));
        return label ? label->getString() : "<no label " + name + ">";
    }
};

TEST_F(NendNativeAdClientTest, AnswersExactlyOnceOnALaterFrame)
{
    NendNativeAdClient client(kKey, kSpot, 0);
    auto answer = std::make_shared<Answer>();
    client.loadAd(recordInto(answer));
    // loadAd must return before the callback runs, even though the list is a local file.
    EXPECT_EQ(answer->calls, 0);
    EXPECT_FALSE(client.hasAd());
    harness_.stepFrames(1);
    EXPECT_EQ(answer->calls, 1);
    EXPECT_EQ(answer->code, NendNativeAdClient::kSuccess);
    EXPECT_TRUE(client.hasAd());
    // The further frames would show a repeated answer.
    harness_.stepFrames(10);
    EXPECT_EQ(answer->calls, 1);
}

TEST_F(NendNativeAdClientTest, FailuresAnswerWithTheirCodeAndNoAd)
{
    struct Case {
        std::string what;
        std::string key;
        std::string spot;
        std::string listText; // "" : no file written, the source is `source`
        std::string source;
        int code;
    };
    const std::string good = R"({"ads": [{"short_text": "t", "link": "https://a.example/"}]})";
    // The first three rows have a good list, so their 400 comes from the key or spot alone. After
    // that, 404 means no list was found, 500 a list that cannot be read as one, and 204 a readable
    // list with nothing to show. The entries of the last row each fail differently: a javascript
    // link, no short_text, and a number where an object belongs.
    const std::vector<Case> cases = {
        {"upper-case key", "8D1B6F0C3E9A27D4F5B0C8E61A3D9F27B4E0C5A1", kSpot, good, "", 400},
        {"short key", "8d1b6f0c", kSpot, good, "", 400},
        {"five-digit spot", kKey, "73120", good, "", 400},
        {"no source", kKey, kSpot, "", " ", 404},
        {"missing file", kKey, kSpot, "", "data/no_such_house_ads.json", 404},
        {"not JSON", kKey, kSpot, "{\"ads\": [", "", 500},
        {"no ads array", kKey, kSpot, R"({"ads": {}})", "", 500},
        {"empty list", kKey, kSpot, R"({"ads": []})", "", 204},
        {"only unusable entries", kKey, kSpot,
         R"j({"ads": [{"short_text": "x", "link": "javascript:alert(1)"}, {"link": "https://a.example/"}, 7]})j",
         "", 204},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A lone space in the table stands for having no source at all. Rows with list text get
        // the path of the written file instead.
        std::string source = c.source == " " ? "" : c.source;
        if (!c.listText.empty()) {
            source = writeList("list.json", c.listText);
        }
        NendNativeAdClient::setAdSource(source);
        NendNativeAdClient client(c.key, c.spot, 0);
        auto answer = std::make_shared<Answer>();
        client.loadAd(recordInto(answer));
        EXPECT_EQ(answer->calls, 0);
        harness_.stepFrames(2);
        // Failures keep the same rule as successes: one answer, and not before a frame has run.
        EXPECT_EQ(answer->calls, 1);
        EXPECT_EQ(answer->code, c.code);
        EXPECT_FALSE(answer->message.empty());
        EXPECT_FALSE(client.hasAd());
        // Rendering without an ad leaves the container alone.
        nend_module::NendNativeAdBinder binder;
        engine::Node* box = makeContainer(binder);
        client.renderAdViews(box, &binder);
        EXPECT_EQ(box->getChildrenCount(), 3u);
        EXPECT_EQ(textOf(box, "title"), "");
    }
}

TEST_F(NendNativeAdClientTest, MarksTheAdAsAnAdWhateverTheListSays)
{
    // The entry has no pr_text, so any mark that shows up was supplied by the kit.
    const std::string list = writeList(
        "marks.json", R"({"ads": [{"short_text": "無印", "link": "https://a.example/"}]})");
    NendNativeAdClient::setAdSource(list);
    struct Case {
        int style;
        std::string mark;
    };
    // With kMarkFromList and no mark in the list, the text falls back to 広告; the other two styles
    // fix it themselves.
    for (const Case& c : {Case{NendNativeAdClient::kMarkFromList, "広告"},
                          Case{NendNativeAdClient::kMarkPR, "PR"},
                          Case{NendNativeAdClient::kMarkKoukoku, "広告"}}) {
        NendNativeAdClient client(kKey, kSpot, c.style);
        // A null callback is allowed; the outcome is read from the rendered labels.
        client.loadAd(nullptr);
        harness_.stepFrames(1);
        nend_module::NendNativeAdBinder binder;
        engine::Node* box = makeContainer(binder);
        client.renderAdViews(box, &binder);
        EXPECT_EQ(textOf(box, "pr"), c.mark);
        EXPECT_EQ(textOf(box, "title"), "無印");
    }
}

TEST_F(NendNativeAdClientTest, RemoteListAndPictureThroughHttp)
{
    testsupport::LoopbackHttpServer server;
    ASSERT_NE(server.port(), 0);
    const std::string png =
        engine::FileUtils::getInstance().getStringFromFile("image/stage/file_1.png");
    ASSERT_FALSE(png.empty());
    server.route("/pic.png", testsupport::LoopbackHttpServer::Route::answer(200, png));
    // The server's port is known only at run time, so the raw string is split to insert the
    // picture's address.
    server.route("/ads.json",
                 testsupport::LoopbackHttpServer::Route::answer(
                     200, R"({"ads": [{"pr_text": "PR", "short_text": "遠くの広告", "image": ")" +
                              server.url("/pic.png") + R"(", "link": "https://far.example/"}]})"));
    server.route("/gone.json", testsupport::LoopbackHttpServer::Route::answer(404, "no"));

    NendNativeAdClient::setAdSource(server.url("/ads.json"));
    NendNativeAdClient client(kKey, kSpot, 0);
    auto answer = std::make_shared<Answer>();
    client.loadAd(recordInto(answer));
    // An HTTP answer takes an unknown number of frames, so this steps until it comes and not for a
    // fixed count.
    ASSERT_TRUE(harness_.stepUntil([&] { return answer->calls > 0; }));
    EXPECT_EQ(answer->code, NendNativeAdClient::kSuccess);
    nend_module::NendNativeAdBinder binder;
    engine::Node* box = makeContainer(binder);
    client.renderAdViews(box, &binder);
    EXPECT_EQ(textOf(box, "title"), "遠くの広告");
    auto* picture = dynamic_cast<nend_module::NendNativeSprite*>(box->getChildByName("picture"));
    // No frame runs between rendering and this check, so the picture must already have been
    // fetched when success was reported.
    ASSERT_TRUE(picture->isFilled());
    // The texture is 300 wide but the sprite keeps its 600 by 400 box.
    EXPECT_EQ(picture->getTexture()->getPixelsWide(), 300);
    EXPECT_EQ(picture->getContentSize(), (engine::Size{600, 400}));

    NendNativeAdClient::setAdSource(server.url("/gone.json"));
    auto gone = std::make_shared<Answer>();
    NendNativeAdClient second(kKey, kSpot, 0);
    second.loadAd(recordInto(gone));
    ASSERT_TRUE(harness_.stepUntil([&] { return gone->calls > 0; }));
    // The server's own status is passed on as the code.
    EXPECT_EQ(gone->code, 404);

    std::string unreachable;
    {
        testsupport::LoopbackHttpServer closed; // gone: nothing listens on its port any more
        unreachable = closed.url("/ads.json");
    }
    NendNativeAdClient::setAdSource(unreachable);
    auto down = std::make_shared<Answer>();
    NendNativeAdClient third(kKey, kSpot, 0);
    third.loadAd(recordInto(down));
    ASSERT_TRUE(harness_.stepUntil([&] { return down->calls > 0; }));
    // No HTTP status exists when the connection fails, so the client reports a code of its own.
    EXPECT_EQ(down->code, NendNativeAdClient::kNetworkFailure);
}

TEST_F(NendNativeAdClientTest, DestroyedClientNeverAnswers)
{
    auto answer = std::make_shared<Answer>();
    {
        NendNativeAdClient client(kKey, kSpot, 0);
        client.loadAd(recordInto(answer));
        client.loadAd(recordInto(answer));
        // Both loads are still open when the client is destroyed. They share one answer, so either
        // callback running would lift calls above 0.
        EXPECT_EQ(client.getPendingLoadCount(), 2);
    }
    harness_.stepFrames(5);
    EXPECT_EQ(answer->calls, 0);
}

TEST_F(NendNativeAdClientTest, TappedAdWithoutAnOpenerOnlyLogs)
{
    // Clears any opener that is already set, so that the branch without one is reached.
    NendNativeAdClient::setLinkOpener(nullptr);
    NendNativeAdClient::openLink("https://a.example/");
    EXPECT_TRUE(logged("no link opener"));
    std::vector<std::string> opened;
    // The opener refers to a local vector, so it must not be called once this test has ended;
    // TearDown removes it.
    NendNativeAdClient::setLinkOpener([&opened](const std::string& link) { opened.push_back(link); });
    NendNativeAdClient::openLink("file:///etc/passwd");
    NendNativeAdClient::openLink("https://a.example/");
    // Only the https link arrives: openLink drops the file link before it reaches the opener.
    EXPECT_EQ(opened, std::vector<std::string>{"https://a.example/"});
}

} // namespace
