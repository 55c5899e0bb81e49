#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct ssl_ctx_st;

namespace testsupport {

// A scripted HTTP/1.1 server on 127.0.0.1 and an ephemeral port, for tests. Each connection
// carries one request and is served on its own thread; paths without a route get 404. Serves
// until stop() or destruction, which end every connection at once. With a certificate it
// speaks HTTPS instead.
class LoopbackHttpServer {
public:
    // PEM files of the certificate and its key.
    struct Tls {
        std::string certificateFile;
        std::string keyFile;
    };

    struct Route {
        int status = 200;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
        // Wait this long before answering.
        std::chrono::milliseconds delay{0};
        // Read the request, then hold the connection open without a byte of answer.
        bool neverAnswer = false;
        // false: no Content-Length; the body ends when the connection closes.
        bool announceLength = true;
        // Send only this many bytes of the body (the announced length stays the whole body's).
        std::optional<std::size_t> sendBytes;

        // A plain answer; change the other fields on the result.
        static Route answer(int status, std::string body = {}) {
            Route r;
            r.status = status;
            r.body = std::move(body);
            return r;
        }
    };

    // Binds and starts serving; port() is 0 when the socket could not be bound.
    LoopbackHttpServer();
    // An HTTPS server; port() is 0 also when the certificate or key cannot be loaded.
    explicit LoopbackHttpServer(const Tls& tls);
    ~LoopbackHttpServer();

    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Scripts the answer for `path` (without the query), replacing any earlier one.
    void route(const std::string& path, Route route);
    // A 302 to `location`.
    void redirect(const std::string& path, const std::string& location);

    std::uint16_t port() const { return port_; }
    // "http://127.0.0.1:<port>" (https for a TLS server) followed by `path`.
    std::string url(const std::string& path) const;
    // The same on "localhost", which a client counts as another host.
    std::string urlOnLocalhost(const std::string& path) const;

    // How many requests for `path` have arrived (query ignored).
    int requestCount(const std::string& path) const;
    // The head (request line and headers) of the last request for `path`, "" if none.
    std::string lastRequestHead(const std::string& path) const;
    // Blocks until `path` has had at least `count` requests or `timeout` passes.
    bool waitForRequests(const std::string& path, int count, std::chrono::milliseconds timeout) const;

    // Stops accepting, ends every open connection and joins the threads. Idempotent.
    void stop();

    // `n` bytes of ASCII filler, for large bodies.
    static std::string filler(std::size_t n);

private:
    // One accepted socket, with its TLS session on a TLS server.
    struct Connection;

    void start();
    void acceptLoop();
    void serve(Connection& connection);
    bool handshake(Connection& connection);
    bool readHead(Connection& connection, std::string& head);
    bool sendAll(Connection& connection, const char* data, std::size_t size);
    // Waits for `fd` to be ready for `events` (0: only for stop) or for the timeout; false when
    // stopped or timed out.
    bool waitFor(int fd, short events, int timeoutMs);

    // Null for plain HTTP.
    ssl_ctx_st* tls_ = nullptr;
    int listenFd_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::uint16_t port_ = 0;

    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    std::map<std::string, Route> routes_;
    std::map<std::string, int> counts_;
    std::map<std::string, std::string> heads_;
    std::vector<std::thread> connections_;
    bool stopped_ = false;
    std::thread acceptThread_;
};

} // namespace testsupport
