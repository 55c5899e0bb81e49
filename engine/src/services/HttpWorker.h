#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/HttpClient.h"

typedef void CURLM;

namespace engine {

// The HTTP client's one thread: runs every transfer through one curl multi handle and hands
// each finished response to `finished`, on the worker thread. Cancelled and stopped transfers
// report nothing.
class HttpWorker {
public:
    struct Job {
        HttpClient::RequestId id = 0;
        std::string url;
        HttpSettings settings;
        std::string userAgent; // "" sends none
    };
    using Finished = std::function<void(HttpClient::RequestId, HttpResponse)>;
    // One transfer in flight; defined with the curl callbacks.
    struct Transfer;

    explicit HttpWorker(Finished finished);
    // Stops: aborts every transfer and joins the thread.
    ~HttpWorker();

    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;

    void submit(Job job);
    void cancel(HttpClient::RequestId id);

    // Whether the thread is stopping; the transfer callbacks abort when it is.
    bool stopping() const { return stopping_.load(std::memory_order_relaxed); }

private:
    void run();
    void start(Job job, std::vector<Transfer*>& active);
    // Follows the redirect a finished transfer answered with, when it may be followed; true
    // when the transfer runs again.
    bool follow(Transfer* transfer);
    void finish(Transfer* transfer, int code);

    Finished finished_;
    CURLM* multi_ = nullptr;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::vector<Job> jobs_;
    std::vector<HttpClient::RequestId> cancels_;
    std::thread thread_;
};

} // namespace engine
