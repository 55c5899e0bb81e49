#pragma once

#include <netinet/in.h>

#include <string>
#include <vector>

namespace testsupport {

// A port on 127.0.0.1 whose listener never accepts and whose accept queue is full: the kernel
// drops every further SYN, so a new connect() hangs until the client gives up.
class UnacceptedPort {
public:
    UnacceptedPort();
    ~UnacceptedPort();
    UnacceptedPort(const UnacceptedPort&) = delete;
    UnacceptedPort& operator=(const UnacceptedPort&) = delete;

    // True once a connection attempt was seen to hang.
    bool full() const { return full_; }
    std::string url(const std::string& path = "/") const;

private:
    int listen_ = -1;
    sockaddr_in address_{};
    std::vector<int> queued_;
    bool full_ = false;
};

} // namespace testsupport
