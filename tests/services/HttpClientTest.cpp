/*
 * Drives the process-wide HTTP client against servers on the loopback interface and checks what
 * each completion reports. A test sets up routes, adjusts the settings if it needs to, and starts
 * requests; the completions wait in the main-thread queue until the test drains it, and then
 * record what they saw in an Outcome. Because client, settings and queue are shared by the whole
 * process, the fixture resets them around each test. Expected failures are checked by status,
 * reason and error text, and the servers' request counts show whether a request went out at all.
 */
#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "LoopbackHttpServer.h"
#include "UnacceptedPort.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"

namespace {

using namespace std::chrono_literals;
using engine::HttpClient;
using engine::HttpResponse;
using engine::HttpSettings;
using testsupport::LoopbackHttpServer;
using Route = LoopbackHttpServer::Route;

// What one request's completion saw.
struct Outcome {
    // Counts instead of flagging, so that both a missing and a repeated completion can be told
    // from the expected single one.
    int calls = 0;
    // Starts true and can only turn false, so it says something only together with calls: with no
    // call at all it is still true.
    bool onMainThread = true;
    HttpResponse response;
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // server without a port; TearDown still runs.
        ASSERT_NE(server_.port(), 0);
        engine::setLogToStderr(false);
        HttpClient::getInstance().setSettings(HttpSettings{});
    }
    void TearDown() override
    {
        // Shutdown comes before the clear, so that nothing is queued afterwards. The Outcome
        // objects were locals of the test body and are already gone here, so a completion left in
        // the queue would write through a dangling reference if a later test drained it.
        HttpClient::getInstance().shutdown();
        HttpClient::getInstance().setSettings(HttpSettings{});
        engine::MainThreadQueue::shared().clear();
        engine::setLogToStderr(true);
    }

    // The completion keeps a reference to outcome, which must therefore stay alive and in place
    // until the request has completed, been cancelled or been dropped by a shutdown. The calling
    // thread is taken to be the main thread, so call this from the thread that drains the queue.
    HttpClient::RequestId get(const std::string& url, Outcome& outcome)
    {
        auto mainThread = std::this_thread::get_id();
        return HttpClient::getInstance().get(url, [&outcome, mainThread](const HttpResponse& r) {
            ++outcome.calls;
            outcome.onMainThread = outcome.onMainThread && std::this_thread::get_id() == mainThread;
            outcome.response = r;
        });
    }

    // Drains the main-thread queue, as the director does every frame, until `done` or `limit`.
    template <typename Done>
    bool pumpUntil(Done done, std::chrono::milliseconds limit = 5000ms)
    {
        // A monotonic clock keeps the limit right even if the system time is changed during the
        // wait.
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            // Draining comes before the check, so done() sees the completions that ran in this
            // very round. They run on the calling thread, inside drain().
            engine::MainThreadQueue::shared().drain();
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(2ms);
        }
        // Running out of time is reported by the return value only; a caller that depends on the
        // result has to assert it.
        return false;
    }
    void pumpFor(std::chrono::milliseconds time)
    {
        // The predicate never holds, so the queue is drained for the full time. Tests use this to
        // show that something does not happen.
        pumpUntil([] { return false; }, time);
    }

    // A member rather than a local of the test, so it is still up when TearDown shuts the client
    // down. gtest builds a new fixture, and with it a new server, for each test.
    LoopbackHttpServer server_;
};

// Reads the request and never answers.
Route silent()
{
    Route r;
    r.neverAnswer = true;
    return r;
}

// A port on 127.0.0.1 that nothing listens on.
std::uint16_t closedPort()
{
    // The port field stays 0, which makes bind() pick a free port, and getsockname() then tells
    // which one. The socket never listens, so after close() a connect to that port is refused.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    // getsockname() fills in the port in network byte order, while a URL needs the plain number.
    return ntohs(address.sin_port);
}

// The connect time-out is in milliseconds: half a second ends the attempt after about half a
// second, neither at once nor only when the overall limit strikes.
TEST_F(HttpClientTest, ConnectTimeOutEndsAHangingConnectInItsOwnTime)
{
    testsupport::UnacceptedPort port;
    // The test means something only if the connect really hangs; otherwise another kind of ending
    // would be timed.
    ASSERT_TRUE(port.full()) << "could not make a loopback connect hang";
    HttpSettings settings;
    // The two limits lie far apart, so the time taken tells which one struck: 500 ms falls inside
    // the window of 400 to 3000 ms checked below, 10000 ms far outside it.
    settings.connectTimeoutMs = 500;
    settings.totalTimeoutMs = 10000;
    HttpClient::getInstance().setSettings(settings);

    Outcome outcome;
    const auto started = std::chrono::steady_clock::now();
    get(port.url("/app_master/zanmo.json"), outcome);
    // Waits longer than the overall limit, so that a connect ended by the wrong limit fails on its
    // measured time and not merely as a missing completion.
    ASSERT_TRUE(pumpUntil([&] { return outcome.calls > 0; }, 15000ms));
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_FALSE(outcome.response.succeeded);
    // Status 0 stands for no HTTP response at all, as the connection was never made.
    EXPECT_EQ(outcome.response.status, 0);
    EXPECT_FALSE(outcome.response.error.empty());
    EXPECT_GE(took, 400ms) << outcome.response.error;
    // Far below the 10 s overall limit, with room for a loaded machine.
    EXPECT_LT(took, 3000ms) << outcome.response.error;
}

TEST_F(HttpClientTest, AnswersArriveOnceOnTheMainThread)
{
    // StageList is a string that itself contains JSON, hence the double escaping. The multi-byte
    // characters check that the body arrives byte for byte.
    const std::string utf8 = "{\"StageList\":\"[{\\\"title\\\":\\\"消えた手紙 🎉\\\"}]\"}";
    server_.route("/app_master/ok.json", Route::answer(200, utf8));
    Route unannounced = Route::answer(200, "まだ続く");
    // Without an announced length only the closing of the connection marks the end of the body,
    // and that must count as success.
    unannounced.announceLength = false;
    server_.route("/unannounced", unannounced);
    server_.route("/empty", Route::answer(204));
    server_.route("/broken", Route::answer(500, "oops"));
    Route cut = Route::answer(200, LoopbackHttpServer::filler(1000));
    // Only 10 of the 1000 announced bytes are sent, so here the early close must count as a
    // failure although the status is 200.
    cut.sendBytes = 10;
    server_.route("/cut", cut);
    server_.redirect("/moved", server_.url("/app_master/ok.json"));
    // Builds a chain from /loop0 to /loop7. Five followed redirects lead from /loop0 to /loop5;
    // the sixth, to /loop6, must be refused, which is why /loop6 has to stay at zero requests.
    for (int i = 0; i < 7; ++i) {
        server_.redirect("/loop" + std::to_string(i), server_.url("/loop" + std::to_string(i + 1)));
    }
    const std::string refused = "http://127.0.0.1:" + std::to_string(closedPort()) + "/app_master/x.json";

    struct Case {
        std::string name;
        std::string url;
        bool succeeded;
        // The status survives a later failure: 200 for the body cut short, 302 for the redirect
        // that was not followed, and 0 where no response came.
        long status;
        // No value means the body is not checked; an empty string demands an empty body.
        std::optional<std::string> body;
    };
    const std::vector<Case> cases = {
        {"200 with UTF-8 body", server_.url("/app_master/ok.json?v=1"), true, 200, utf8},
        {"body until close", server_.url("/unannounced"), true, 200, std::string("まだ続く")},
        {"204 no content", server_.url("/empty"), true, 204, std::string()},
        {"404", server_.url("/app_master/missing.json"), false, 404, std::string("not found")},
        {"500", server_.url("/broken"), false, 500, std::string("oops")},
        {"cut short", server_.url("/cut"), false, 200, std::nullopt},
        {"redirect followed", server_.url("/moved"), true, 200, utf8},
        {"too many redirects", server_.url("/loop0"), false, 302, std::nullopt},
        {"connection refused", refused, false, 0, std::nullopt},
        {"not http", "file:///etc/passwd", false, 0, std::string()},
        {"not a url", "::::", false, 0, std::string()},
    };

    // All at once: one worker runs them side by side.
    std::vector<Outcome> outcomes(cases.size());
    // The vector has its final size before the first request, because each completion holds a
    // reference to its element and growing the vector would move them.
    for (size_t i = 0; i < cases.size(); ++i) {
        get(cases[i].url, outcomes[i]);
    }
    ASSERT_TRUE(pumpUntil([&] {
        for (const Outcome& o : outcomes) {
            if (o.calls == 0) {
                return false;
            }
        }
        return true;
    }));
    pumpFor(100ms); // anything late would show up as a second call

    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const Outcome& o = outcomes[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(o.calls, 1);
        EXPECT_TRUE(o.onMainThread);
        EXPECT_EQ(o.response.succeeded, c.succeeded);
        EXPECT_EQ(o.response.status, c.status);
        // The error text must be empty exactly when the request succeeded.
        EXPECT_EQ(o.response.error.empty(), c.succeeded) << o.response.error;
        if (c.body) {
            EXPECT_EQ(o.response.body, *c.body);
        }
    }
    EXPECT_EQ(server_.requestCount("/loop6"), 0) << "more than 5 redirects were followed";
}

// The loopback HTTPS server's self-signed certificate, which no system trusts.
LoopbackHttpServer::Tls loopbackCertificate()
{
    // Tests that want the server accepted pass certificateFile back to the client as its caFile;
    // the others leave caFile unset.
    return {std::string(TM_TLS_FIXTURES) + "/loopback.crt", std::string(TM_TLS_FIXTURES) + "/loopback.key"};
}

// Every kind of failure names itself, first in the error text, so that the log says why.
TEST_F(HttpClientTest, EachFailureCarriesItsReason)
{
    HttpSettings settings;
    // The bodies are sized around this cap: 65 bytes exceed it by one, while the truncated answer
    // announces 60 and stays below it, so that case must fail as cut short and not as too large.
    settings.maxBodyBytes = 64;
    // Bounds the case that gets no answer, and stays well inside the five seconds that pumpUntil
    // waits for all cases together.
    settings.totalTimeoutMs = 1500;
    HttpClient::getInstance().setSettings(settings);
    LoopbackHttpServer secure(loopbackCertificate());
    ASSERT_NE(secure.port(), 0);
    secure.route("/ok", Route::answer(200, "secret"));
    server_.route("/silent", silent());
    server_.route("/big", Route::answer(200, LoopbackHttpServer::filler(65)));
    server_.route("/broken", Route::answer(503, "busy"));
    Route cut = Route::answer(200, LoopbackHttpServer::filler(60));
    cut.sendBytes = 10;
    server_.route("/cut", cut);
    // The target is the same server under its other name, so only the change of host can be the
    // reason for refusing it.
    server_.redirect("/away", server_.urlOnLocalhost("/ok"));

    struct Case {
        const char* name;
        std::string url;
        engine::HttpFailure failure;
        const char* starts;
    };
    const std::vector<Case> cases = {
        {"nothing listens", "http://127.0.0.1:" + std::to_string(closedPort()) + "/x", engine::HttpFailure::Refused, "refused: "},
        {"no answer in time", server_.url("/silent"), engine::HttpFailure::TimedOut, "timed out: "},
        {"untrusted certificate", secure.url("/ok"), engine::HttpFailure::Tls, "TLS: "},
        {"body over the cap", server_.url("/big"), engine::HttpFailure::TooLarge, "too large: "},
        {"status 503", server_.url("/broken"), engine::HttpFailure::Status, "HTTP status 503"},
        {"cut short", server_.url("/cut"), engine::HttpFailure::CutShort, "cut short: "},
        {"not http", "ftp://127.0.0.1/x", engine::HttpFailure::BadAddress, "bad address: "},
        {"redirect elsewhere", server_.url("/away"), engine::HttpFailure::Redirect, "redirect refused: "},
    };
    std::vector<Outcome> outcomes(cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        get(cases[i].url, outcomes[i]);
    }
    ASSERT_TRUE(pumpUntil([&] {
        return std::all_of(outcomes.begin(), outcomes.end(), [](const Outcome& o) { return o.calls > 0; });
    }));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const HttpResponse& r = outcomes[i].response;
        EXPECT_FALSE(r.succeeded);
        EXPECT_EQ(r.failure, cases[i].failure) << r.error;
        EXPECT_EQ(r.error.rfind(cases[i].starts, 0), 0u) << r.error;
    }
    // The certificate is rejected during the handshake, before any request is sent, so the server
    // must not have counted one.
    EXPECT_EQ(secure.requestCount("/ok"), 0);
}

// A redirect stays on its host, and an https request stays on https; 127.0.0.1 and localhost
// are two hosts although both reach the same server.
TEST_F(HttpClientTest, RedirectsStayOnTheHostAndOnHttps)
{
    LoopbackHttpServer secure(loopbackCertificate());
    ASSERT_NE(secure.port(), 0);
    HttpSettings settings;
    // With the certificate trusted, the https cases get past the handshake, and what is refused
    // there is the redirect.
    settings.caFile = loopbackCertificate().certificateFile;
    HttpClient::getInstance().setSettings(settings);
    server_.route("/plain", Route::answer(200, "plain"));
    secure.route("/secure", Route::answer(200, "secure"));
    server_.redirect("/same-host", server_.url("/plain"));
    server_.redirect("/other-host", server_.urlOnLocalhost("/plain"));
    secure.redirect("/https-same-host", secure.url("/secure"));
    secure.redirect("/https-other-host", secure.urlOnLocalhost("/secure"));
    secure.redirect("/https-to-http", server_.url("/plain"));

    struct Case {
        const char* name;
        std::string url;
        bool followed;
        // Compared only when the redirect is followed.
        std::string body;
    };
    const std::vector<Case> cases = {
        {"http, same host", server_.url("/same-host"), true, "plain"},
        {"http, to localhost", server_.url("/other-host"), false, ""},
        {"https, same host", secure.url("/https-same-host"), true, "secure"},
        {"https, to localhost", secure.url("/https-other-host"), false, ""},
        {"https to http", secure.url("/https-to-http"), false, ""},
    };
    // One case at a time, because the counters are compared before and after each request and
    // parallel cases would disturb them. The first case raises /plain from 0 to 1, for example, so
    // the second must find it at 1 both times.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int plainBefore = server_.requestCount("/plain");
        const int secureBefore = secure.requestCount("/secure");
        Outcome outcome;
        get(c.url, outcome);
        ASSERT_TRUE(pumpUntil([&] { return outcome.calls > 0; }));
        const HttpResponse& r = outcome.response;
        EXPECT_EQ(r.succeeded, c.followed) << r.error;
        if (c.followed) {
            EXPECT_EQ(r.body, c.body);
        } else {
            EXPECT_EQ(r.failure, engine::HttpFailure::Redirect) << r.error;
            // The response that is reported is the redirect itself, not an answer from its target.
            EXPECT_EQ(r.status, 302);
            EXPECT_EQ(server_.requestCount("/plain"), plainBefore) << "the refused target was asked";
            EXPECT_EQ(secure.requestCount("/secure"), secureBefore) << "the refused target was asked";
        }
    }
}

// A self-signed server is refused with the check on; the same certificate handed over as the
// one to trust lets the same request through, so the refusal is the certificate check itself.
TEST_F(HttpClientTest, TlsVerificationRefusesAnUntrustedServerAndTrustsTheGivenCertificate)
{
    LoopbackHttpServer secure(loopbackCertificate());
    ASSERT_NE(secure.port(), 0);
    secure.route("/app_master/zanmo.json", Route::answer(200, "{\"StageList\":\"[]\"}"));

    // This first request runs with the default settings from SetUp. The second uses the same URL
    // and differs only in caFile.
    Outcome refused;
    get(secure.url("/app_master/zanmo.json"), refused);
    ASSERT_TRUE(pumpUntil([&] { return refused.calls > 0; }));
    EXPECT_FALSE(refused.response.succeeded);
    EXPECT_EQ(refused.response.failure, engine::HttpFailure::Tls) << refused.response.error;
    // The text has to mention the certificate, since a TLS failure could also come from some other
    // handshake problem.
    EXPECT_NE(refused.response.error.find("certificate"), std::string::npos) << refused.response.error;
    EXPECT_TRUE(refused.response.body.empty());
    EXPECT_EQ(secure.requestCount("/app_master/zanmo.json"), 0) << "a request went over an unverified connection";

    HttpSettings settings;
    settings.caFile = loopbackCertificate().certificateFile;
    // Set while the client is already in use: the next request must pick the new settings up
    // without a shutdown in between.
    HttpClient::getInstance().setSettings(settings);
    Outcome trusted;
    get(secure.url("/app_master/zanmo.json"), trusted);
    ASSERT_TRUE(pumpUntil([&] { return trusted.calls > 0; }));
    EXPECT_TRUE(trusted.response.succeeded) << trusted.response.error;
    EXPECT_EQ(trusted.response.body, "{\"StageList\":\"[]\"}");
}

TEST_F(HttpClientTest, BodyCapHoldsWithAndWithoutAnnouncedLength)
{
    HttpSettings settings;
    settings.maxBodyBytes = 4096;
    HttpClient::getInstance().setSettings(settings);
    // The cap is inclusive: 4096 bytes must pass and 4097 must fail. The third body, 3u << 20 or
    // 3145728 bytes, is 768 times the cap.
    const std::string atCap = LoopbackHttpServer::filler(4096);
    const std::string overCap = LoopbackHttpServer::filler(4097);
    const std::string huge = LoopbackHttpServer::filler(3u << 20);
    // With no length announced, the client cannot refuse by looking at the headers and has to
    // count the bytes as they arrive.
    auto unannounced = [](std::string body) {
        Route r = Route::answer(200, std::move(body));
        r.announceLength = false;
        return r;
    };
    server_.route("/at", Route::answer(200, atCap));
    server_.route("/at-unannounced", unannounced(atCap));
    server_.route("/over", Route::answer(200, overCap));
    server_.route("/over-unannounced", unannounced(overCap));
    server_.route("/huge-unannounced", unannounced(huge));

    struct Case {
        const char* path;
        bool succeeded;
    };
    const Case cases[] = {
        {"/at", true}, {"/at-unannounced", true}, {"/over", false}, {"/over-unannounced", false},
        {"/huge-unannounced", false},
    };
    std::vector<Outcome> outcomes(std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        get(server_.url(cases[i].path), outcomes[i]);
    }
    ASSERT_TRUE(pumpUntil([&] {
        return std::all_of(outcomes.begin(), outcomes.end(), [](const Outcome& o) { return o.calls > 0; });
    }));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].path);
        const HttpResponse& r = outcomes[i].response;
        EXPECT_EQ(outcomes[i].calls, 1);
        EXPECT_EQ(r.succeeded, cases[i].succeeded) << r.error;
        if (cases[i].succeeded) {
            EXPECT_EQ(r.body, atCap);
        } else {
            EXPECT_NE(r.error.find("larger than 4096"), std::string::npos) << r.error;
            // A refused response may still carry the part received so far, but never more than the
            // cap.
            EXPECT_LE(r.body.size(), 4096u);
        }
    }
}

TEST_F(HttpClientTest, ServerThatNeverAnswersTimesOut)
{
    HttpSettings settings;
    settings.totalTimeoutMs = 300;
    HttpClient::getInstance().setSettings(settings);
    server_.route("/silent", silent());

    Outcome outcome;
    get(server_.url("/silent"), outcome);
    // With a limit of several seconds this would still be waiting.
    ASSERT_TRUE(pumpUntil([&] { return outcome.calls > 0; }, 5000ms));
    EXPECT_FALSE(outcome.response.succeeded);
    EXPECT_EQ(outcome.response.status, 0);
    EXPECT_FALSE(outcome.response.error.empty());
    // The request did reach the server, so it was the wait for the answer that timed out and not
    // the connect; a count of one also rules out a silent retry.
    EXPECT_EQ(server_.requestCount("/silent"), 1);
}

TEST_F(HttpClientTest, StalledTransferIsAbortedBySpeedLimit)
{
    HttpSettings settings;
    // A transfer slower than 1000 bytes per second for one second is to be given up; a silent
    // server delivers none.
    settings.lowSpeedBytesPerSecond = 1000;
    settings.lowSpeedSeconds = 1;
    settings.totalTimeoutMs = 15000;
    HttpClient::getInstance().setSettings(settings);
    // Connected, then not a byte: only the speed limit can end it within the wait below (the
    // overall limit is 15 s here).
    server_.route("/stall-hold", silent());

    Outcome outcome;
    get(server_.url("/stall-hold"), outcome);
    ASSERT_TRUE(pumpUntil([&] { return outcome.calls > 0; }, 8000ms));
    EXPECT_FALSE(outcome.response.succeeded);
}

TEST_F(HttpClientTest, CancelledRequestNeverCompletes)
{
    Route slow = Route::answer(200, "late");
    // The delay leaves time to cancel between the arrival of the request and its answer.
    slow.delay = 200ms;
    server_.route("/slow", slow);
    server_.route("/fast", Route::answer(200, "quick"));

    // Cancelled while the transfer runs.
    Outcome running;
    HttpClient::RequestId id = get(server_.url("/slow"), running);
    // Cancelling only after the server has seen the request makes sure that a running transfer is
    // hit and not one that has yet to start.
    ASSERT_TRUE(server_.waitForRequests("/slow", 1, 5000ms));
    HttpClient::getInstance().cancel(id);

    // Cancelled when its answer already waits in the main-thread queue.
    Outcome queued;
    id = get(server_.url("/fast"), queued);
    auto deadline = std::chrono::steady_clock::now() + 5s;
    // Polls empty() instead of calling pumpUntil, which would drain the queue and run the
    // completion that has to be waiting when cancel() is called.
    while (engine::MainThreadQueue::shared().empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_FALSE(engine::MainThreadQueue::shared().empty());
    HttpClient::getInstance().cancel(id);

    // Shows that the client still delivers after both cancellations; without it, the zero counts
    // below could also come from a client that had stopped working.
    Outcome control;
    get(server_.url("/fast"), control);
    ASSERT_TRUE(pumpUntil([&] { return control.calls > 0; }));
    // Twice the 200 ms delay of /slow, so its answer would have arrived by now if the cancellation
    // had not held.
    pumpFor(400ms);
    EXPECT_EQ(running.calls, 0);
    EXPECT_EQ(queued.calls, 0);
    EXPECT_EQ(control.calls, 1);
    HttpClient::getInstance().cancel(id); // cancelling a finished request is harmless
}

TEST_F(HttpClientTest, ShutdownDropsPendingRequestsAndTheClientStartsAgain)
{
    server_.route("/silent", silent());
    server_.route("/ok", Route::answer(200, "again"));
    Outcome pending[3];
    for (Outcome& o : pending) {
        get(server_.url("/silent"), o);
    }
    // All three requests must be with the server first, so that the shutdown meets open transfers.
    ASSERT_TRUE(server_.waitForRequests("/silent", 3, 5000ms));

    // Returns promptly although the server holds every connection open (default 15 s time-out).
    auto started = std::chrono::steady_clock::now();
    HttpClient::getInstance().shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    // Draining after the shutdown would run any completion that was still queued, and the counts
    // below would show it.
    pumpFor(100ms);
    for (const Outcome& o : pending) {
        EXPECT_EQ(o.calls, 0);
    }

    // Nothing restarts the client explicitly; the next get() has to do it.
    Outcome after;
    get(server_.url("/ok"), after);
    ASSERT_TRUE(pumpUntil([&] { return after.calls > 0; }));
    EXPECT_EQ(after.response.body, "again");
}

TEST_F(HttpClientTest, CompletionMayStartAnotherRequest)
{
    server_.route("/first", Route::answer(200, "1"));
    server_.route("/second", Route::answer(200, "2"));
    Outcome second;
    int firstCalls = 0;
    // The inner get() runs inside a completion and so inside drain(). A client or queue that held
    // a non-recursive lock while running completions would deadlock here.
    HttpClient::getInstance().get(server_.url("/first"), [&](const HttpResponse&) {
        ++firstCalls;
        get(server_.url("/second"), second);
    });
    // Waiting for the second is enough, as only the first completion starts it.
    ASSERT_TRUE(pumpUntil([&] { return second.calls > 0; }));
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(second.response.body, "2");
}

} // namespace
