/*
 * Answers HTTP or HTTPS requests on a loopback socket from scripted routes. One thread accepts and
 * gives each socket a thread of its own, which does the TLS handshake if there is a context, reads
 * one request head, records it and sends the route's answer. Accepted sockets are non-blocking: a
 * call that cannot go on yields -1, and the caller waits in waitFor(), which also watches a wake
 * pipe. stop() makes that pipe readable, which ends those waits, then joins the threads. Routes,
 * counts, heads and the stop flag are shared under mutex_.
 */
#include "LoopbackHttpServer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>

namespace testsupport {

namespace {

constexpr std::size_t kMaxHead = 64 * 1024;
// Limits one wait, not a whole exchange, and handshake() and sendAll() use it too. A client that
// sends a byte every 4 seconds stays within it.
constexpr int kHeadTimeoutMs = 5000;

const char* reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Cuts the target out between the first space and the next space, '?' or line end. For "GET /a?x=1
// HTTP/1.1" start is 3 and end is 6, so two characters from index 4 give "/a". A head without a
// space gives an empty path.
std::string pathOf(const std::string& head) {
    // "GET /path?query HTTP/1.1"
    std::size_t start = head.find(' ');
    if (start == std::string::npos) {
        return {};
    }
    std::size_t end = head.find_first_of(" ?\r\n", start + 1);
    return head.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

} // namespace

struct LoopbackHttpServer::Connection {
    int fd = -1;
    SSL* ssl = nullptr;
    // What the last call that could not go on waits for.
    short waitEvents = POLLIN;

    // SSL_set_fd() leaves the descriptor to its caller, so SSL_free() does not close it and the
    // close here is needed for TLS as well.
    ~Connection() {
        if (ssl) {
            SSL_free(ssl);
        }
        close(fd);
    }

    // Bytes moved (> 0), 0 at the peer's close, -1 to wait for waitEvents and retry, -2 on error.
    ssize_t receive(char* data, std::size_t size) {
        if (!ssl) {
            ssize_t n = recv(fd, data, size, 0);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                waitEvents = POLLIN;
                return -1;
            }
            return n < 0 ? -2 : n;
        }
        std::size_t got = 0;
        if (SSL_read_ex(ssl, data, size, &got) == 1) {
            return static_cast<ssize_t>(got);
        }
        // The _ex calls return 0 on failure, so 0 is the result that SSL_get_error() has to be
        // given.
        return tlsRetry(SSL_get_error(ssl, 0));
    }
    ssize_t transmit(const char* data, std::size_t size) {
        if (!ssl) {
            // Without MSG_NOSIGNAL, sending to a client that has closed would raise SIGPIPE, which
            // by default ends the whole test process.
            ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                waitEvents = POLLOUT;
                return -1;
            }
            return n <= 0 ? -2 : n;
        }
        std::size_t sent = 0;
        if (SSL_write_ex(ssl, data, size, &sent) == 1) {
            return static_cast<ssize_t>(sent);
        }
        return tlsRetry(SSL_get_error(ssl, 0));
    }
    // Maps a TLS error to the codes of receive(). A read may need the socket writable and a write
    // may need it readable, so the direction comes from the error and not from the calling method.
    ssize_t tlsRetry(int error) {
        switch (error) {
        case SSL_ERROR_WANT_READ: waitEvents = POLLIN; return -1;
        case SSL_ERROR_WANT_WRITE: waitEvents = POLLOUT; return -1;
        case SSL_ERROR_ZERO_RETURN: return 0;
        // OpenSSL's error queue belongs to the thread, and a leftover entry would make a later
        // SSL_get_error() on it misreport.
        default: ERR_clear_error(); return -2;
        }
    }
};

LoopbackHttpServer::LoopbackHttpServer() { start(); }

LoopbackHttpServer::LoopbackHttpServer(const Tls& tls) {
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (!context) {
        return;
    }
    // Stored before the files are loaded, so the destructor frees the context on the failure path
    // too. There start() is skipped and port_ stays 0.
    tls_ = context;
    if (SSL_CTX_use_certificate_chain_file(context, tls.certificateFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(context, tls.keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
        ERR_clear_error();
        return;
    }
    start();
}

void LoopbackHttpServer::start() {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];

    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) {
        return;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free one; getsockname() below writes the choice back into
    // address.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listenFd_, 64) != 0 ||
        getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(listenFd_);
        listenFd_ = -1;
        return;
    }
    port_ = ntohs(address.sin_port);
    // Started last, because acceptLoop() reads listenFd_ and wakeRead_ without a lock.
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // Has to come first: the threads use the descriptors and the TLS context released below.
    stop();
    for (int fd : {listenFd_, wakeRead_, wakeWrite_}) {
        if (fd >= 0) {
            close(fd);
        }
    }
    SSL_CTX_free(tls_);
}

void LoopbackHttpServer::stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopped_) {
            return;
        }
        // Set before the wake byte is written, so a thread that the pipe wakes and that then
        // checks the flag finds it true.
        stopped_ = true;
    }
    // The byte is never read: every poll below sees the pipe readable from now on.
    if (wakeWrite_ >= 0) {
        char byte = 1;
        [[maybe_unused]] ssize_t n = write(wakeWrite_, &byte, 1);
    }
    // The accept thread is joined before the connections are collected, since it is the one that
    // adds to connections_.
    if (acceptThread_.joinable()) {
        acceptThread_.join();
    }
    std::vector<std::thread> connections;
    {
        std::lock_guard lock(mutex_);
        // Swapped out so that the joins run without the lock; serve() takes mutex_, and holding it
        // here would deadlock.
        connections.swap(connections_);
    }
    for (std::thread& t : connections) {
        t.join();
    }
    arrived_.notify_all();
}

void LoopbackHttpServer::route(const std::string& path, Route route) {
    std::lock_guard lock(mutex_);
    // serve() works on its own copy, so replacing a route leaves an answer already under way
    // unchanged.
    routes_[path] = std::move(route);
}

void LoopbackHttpServer::redirect(const std::string& path, const std::string& location) {
    Route r;
    r.status = 302;
    r.headers.emplace_back("Location", location);
    route(path, std::move(r));
}

std::string LoopbackHttpServer::url(const std::string& path) const {
    return (tls_ ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_) + path;
}

std::string LoopbackHttpServer::urlOnLocalhost(const std::string& path) const {
    return (tls_ ? "https://localhost:" : "http://localhost:") + std::to_string(port_) + path;
}

int LoopbackHttpServer::requestCount(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = counts_.find(path);
    return it == counts_.end() ? 0 : it->second;
}

std::string LoopbackHttpServer::lastRequestHead(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = heads_.find(path);
    return it == heads_.end() ? std::string{} : it->second;
}

bool LoopbackHttpServer::waitForRequests(const std::string& path, int count,
                                         std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // A stop satisfies the predicate to end the wait early, but the result is then false even if
    // the count had been reached.
    return arrived_.wait_for(lock, timeout, [&] {
        auto it = counts_.find(path);
        return stopped_ || (it != counts_.end() && it->second >= count);
    }) && !stopped_;
}

// Marks every 64th byte with a letter that moves on, so shifted or missing blocks show in a
// comparison. With n = 130, index 0 is 'a', 64 is 'b', 128 is 'c' and the rest 'x'; the letters
// repeat after 26 * 64 = 1664 bytes.
std::string LoopbackHttpServer::filler(std::size_t n) {
    std::string out(n, 'x');
    for (std::size_t i = 0; i < n; i += 64) {
        out[i] = static_cast<char>('a' + (i / 64) % 26);
    }
    return out;
}

bool LoopbackHttpServer::waitFor(int fd, short events, int timeoutMs) {
    pollfd fds[2] = {{wakeRead_, POLLIN, 0}, {fd, events, 0}};
    int count = events != 0 ? 2 : 1;
    for (;;) {
        int n = poll(fds, static_cast<nfds_t>(count), timeoutMs);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // The pipe is checked first, so a stop wins even when fd is ready as well.
        if (n <= 0 || (fds[0].revents & POLLIN) != 0) {
            return false;
        }
        // Any revents count, also POLLHUP and POLLERR, which poll() reports unasked; the caller's
        // next read or write then meets the error itself.
        return count == 2 && fds[1].revents != 0;
    }
}

void LoopbackHttpServer::acceptLoop() {
    for (;;) {
        if (!waitFor(listenFd_, POLLIN, -1)) {
            return;
        }
        int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            continue;
        }
        std::lock_guard lock(mutex_);
        // No Connection owns the socket yet, so it must be closed by hand here.
        if (stopped_) {
            close(fd);
            return;
        }
        // The finished thread stays in connections_ until stop() joins it. Its Connection lives on
        // the thread's stack, so each return below releases the session and the socket.
        connections_.emplace_back([this, fd] {
            Connection connection;
            connection.fd = fd;
            if (tls_) {
                connection.ssl = SSL_new(tls_);
                if (!connection.ssl || SSL_set_fd(connection.ssl, fd) != 1 || !handshake(connection)) {
                    return;
                }
            }
            serve(connection);
        });
    }
}

bool LoopbackHttpServer::handshake(Connection& connection) {
    for (;;) {
        int result = SSL_accept(connection.ssl);
        if (result == 1) {
            return true;
        }
        // A client that refuses the certificate ends here, which is what such tests expect.
        if (connection.tlsRetry(SSL_get_error(connection.ssl, result)) != -1 ||
            !waitFor(connection.fd, connection.waitEvents, kHeadTimeoutMs)) {
            return false;
        }
    }
}

bool LoopbackHttpServer::readHead(Connection& connection, std::string& head) {
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
        if (head.size() > kMaxHead) {
            return false;
        }
        ssize_t n = connection.receive(buffer, sizeof buffer);
        if (n == -1) {
            if (!waitFor(connection.fd, connection.waitEvents, kHeadTimeoutMs)) {
                return false;
            }
            continue;
        }
        if (n <= 0) {
            return false;
        }
        head.append(buffer, static_cast<std::size_t>(n));
    }
    // Drops the blank line and whatever followed it in the same read, so the recorded head ends
    // with its last header, without a line break.
    head.resize(head.find("\r\n\r\n"));
    return true;
}

// Sends piece by piece, as transmit() may take only part. After -1 the same pointer and size are
// passed again, which OpenSSL requires when a write is repeated.
bool LoopbackHttpServer::sendAll(Connection& connection, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = connection.transmit(data, size);
        if (n == -1) {
            if (!waitFor(connection.fd, connection.waitEvents, kHeadTimeoutMs)) {
                return false;
            }
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void LoopbackHttpServer::serve(Connection& connection) {
    const int fd = connection.fd;
    std::string head;
    if (!readHead(connection, head)) {
        return;
    }
    std::string path = pathOf(head);
    Route r;
    bool known = false;
    {
        std::lock_guard lock(mutex_);
        // Recorded before any answer goes out, so a client that holds its response is already
        // counted. Paths without a route count too.
        ++counts_[path];
        heads_[path] = head;
        auto it = routes_.find(path);
        if (it != routes_.end()) {
            r = it->second;
            known = true;
        }
    }
    // Notified ahead of the delay and neverAnswer branches, so waitForRequests() also works for
    // requests that get a late answer or none.
    arrived_.notify_all();
    if (!known) {
        r.status = 404;
        r.body = "not found";
    }

    if (r.neverAnswer) {
        // Held until the client gives up (the socket turns readable at its close) or we stop.
        char buffer[256];
        while (waitFor(fd, POLLIN, -1)) {
            ssize_t n = connection.receive(buffer, sizeof buffer);
            if (n == 0 || n == -2) {
                return;
            }
        }
        return;
    }
    if (r.delay.count() > 0) {
        // Returns false at the timeout as well; only a stop ends the wait early.
        waitFor(fd, 0, static_cast<int>(r.delay.count()));
        std::lock_guard lock(mutex_);
        if (stopped_) {
            return;
        }
    }

    std::string response = "HTTP/1.1 " + std::to_string(r.status) + " " + reason(r.status) + "\r\n";
    for (const auto& [name, value] : r.headers) {
        response += name + ": " + value + "\r\n";
    }
    if (r.announceLength) {
        response += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
    }
    response += "Connection: close\r\n\r\n";
    // With a body of 1000 bytes and sendBytes 10, the header announces 1000 but 10 are sent, so
    // the client sees a truncated body. A sendBytes above the body size is cut to it.
    std::size_t bodyBytes = r.sendBytes ? std::min(*r.sendBytes, r.body.size()) : r.body.size();
    response.append(r.body, 0, bodyBytes);
    if (sendAll(connection, response.data(), response.size())) {
        // The TLS close notice must precede the end of the TCP stream, as nothing can be sent
        // after SHUT_WR.
        if (connection.ssl) {
            SSL_shutdown(connection.ssl);
        }
        shutdown(fd, SHUT_WR);
    }
}

} // namespace testsupport
