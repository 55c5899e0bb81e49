#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

// Why a request failed, by kind; HttpResponse::error says it in words.
enum class HttpFailure {
    None,
    BadAddress, // not an http(s) address, or malformed
    Refused,    // nothing listens, or the host is unreachable or unknown
    TimedOut,   // connect, overall or low-speed limit
    Tls,        // the handshake or the certificate check failed
    TooLarge,   // the body is larger than maxBodyBytes
    CutShort,   // the connection ended before the body did
    Redirect,   // a redirect that is not followed: too many, to another host, https to http
    Status,     // an answer whose status is not 2xx
    Other,
};

struct HttpResponse {
    bool succeeded = false; // a response with a 2xx status arrived whole
    long status = 0;        // HTTP status, 0 when none arrived
    std::string body;       // every byte received
    HttpFailure failure = HttpFailure::None;
    std::string error;      // why it failed, starting with its kind ("timed out: ..."), "" on success
};

// The client's own defaults; libcurl's (a 300 s connect time-out, no overall limit) would freeze
// the splash on a bad network. The overall limit bounds a whole request, from connecting to the
// last byte, whatever the host does (silent, never accepting, dripping): the game's start-up
// waits for its one request at most this long before it goes on with the content it has.
struct HttpSettings {
    long connectTimeoutMs = 3000;
    long totalTimeoutMs = 3000;
    long lowSpeedBytesPerSecond = 1; // abort when slower than this ...
    long lowSpeedSeconds = 10;       // ... for this long
    std::size_t maxBodyBytes = 8u << 20;
    long maxRedirects = 5;
    // Certificates to trust instead of the system's (PEM); "" uses the system's. For tests
    // against a loopback server with a certificate of their own: verification stays on.
    std::string caFile;
};

// GET requests on one worker thread; completions run on the main thread through
// MainThreadQueue::shared(), exactly once per request, failures included, unless the request
// was cancelled or the client shut down first (then never). TLS verification on, HTTP and HTTPS
// only, at most `maxRedirects` redirects, each to the same host, and never from https to http.
// Every member is called on the main thread.
class HttpClient {
public:
    using Completion = std::function<void(const HttpResponse&)>;
    using RequestId = std::uint64_t;

    static HttpClient& getInstance();

    void setSettings(const HttpSettings& settings);
    HttpSettings settings() const;

    // Queues a GET of `url` with the settings of the moment and the current AppIdentity's user
    // agent; returns at once (never 0).
    RequestId get(const std::string& url, Completion completion);
    // Drops a pending or running request: its completion will not run, even if its answer is
    // already waiting in the main-thread queue.
    void cancel(RequestId id);

    // Cancels everything pending and joins the worker. Completions not yet run are dropped.
    // A later get() starts a new worker.
    void shutdown();

private:
    HttpClient();
    ~HttpClient();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
