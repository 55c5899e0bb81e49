#include "UnacceptedPort.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

UnacceptedPort::UnacceptedPort()
{
    listen_ = socket(AF_INET, SOCK_STREAM, 0);
    address_.sin_family = AF_INET;
    address_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address_;
    if (listen_ < 0 || bind(listen_, reinterpret_cast<sockaddr*>(&address_), sizeof address_) != 0 ||
        listen(listen_, 0) != 0 || getsockname(listen_, reinterpret_cast<sockaddr*>(&address_), &length) != 0) {
        return;
    }
    // Connect until one attempt stays unanswered. On loopback an answered one completes at
    // once; the wait is long enough for a loaded machine, and the kernel's first SYN retry
    // (after a second) comes later still.
    for (int i = 0; i < 16 && !full_; ++i) {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (fd < 0) {
            return;
        }
        connect(fd, reinterpret_cast<sockaddr*>(&address_), sizeof address_);
        pollfd writable{fd, POLLOUT, 0};
        if (poll(&writable, 1, 400) == 0) {
            full_ = true;
            close(fd);
        } else {
            queued_.push_back(fd);
        }
    }
}

UnacceptedPort::~UnacceptedPort()
{
    for (int fd : queued_) {
        close(fd);
    }
    if (listen_ >= 0) {
        close(listen_);
    }
}

std::string UnacceptedPort::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(ntohs(address_.sin_port)) + path;
}

} // namespace testsupport
