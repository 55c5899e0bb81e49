#include "engine/HttpClient.h"

#include <mutex>
#include <unordered_map>

#include <curl/curl.h>

#include "HttpWorker.h"
#include "engine/AppIdentity.h"
#include "engine/MainThreadQueue.h"

namespace engine {

namespace {

// Completions waiting for their answers, main thread only. A queued answer holds it weakly, so
// an answer that reaches the main thread after the client is gone is dropped.
struct Deliveries {
    std::unordered_map<HttpClient::RequestId, HttpClient::Completion> waiting;

    void deliver(HttpClient::RequestId id, const HttpResponse& response) {
        auto it = waiting.find(id);
        if (it == waiting.end()) {
            return; // cancelled, or the client shut down
        }
        // Taken out before the call: the completion may start or cancel other requests.
        HttpClient::Completion completion = std::move(it->second);
        waiting.erase(it);
        if (completion) {
            completion(response);
        }
    }
};

} // namespace

struct HttpClient::Impl {
    HttpSettings settings;
    std::shared_ptr<Deliveries> deliveries = std::make_shared<Deliveries>();
    std::unique_ptr<HttpWorker> worker;
    RequestId nextId = 1;

    HttpWorker& ensureWorker() {
        if (!worker) {
            static std::once_flag curlReady;
            std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
            std::weak_ptr<Deliveries> target = deliveries;
            worker = std::make_unique<HttpWorker>([target](RequestId id, HttpResponse response) {
                MainThreadQueue::shared().post([target, id, response = std::move(response)] {
                    if (auto live = target.lock()) {
                        live->deliver(id, response);
                    }
                });
            });
        }
        return *worker;
    }

    void shutdown() {
        worker.reset();
        // Destroyed outside the map: a completion's captures may call back into the client.
        std::unordered_map<RequestId, Completion> dropped;
        dropped.swap(deliveries->waiting);
    }
};

HttpClient& HttpClient::getInstance() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
    // The queue the worker posts to must outlive the client (statics die in reverse order of
    // construction), or a transfer finishing during exit would post into a destroyed queue.
    MainThreadQueue::shared();
}

HttpClient::~HttpClient() { impl_->shutdown(); }

void HttpClient::setSettings(const HttpSettings& settings) { impl_->settings = settings; }

HttpSettings HttpClient::settings() const { return impl_->settings; }

HttpClient::RequestId HttpClient::get(const std::string& url, Completion completion) {
    RequestId id = impl_->nextId++;
    impl_->deliveries->waiting.emplace(id, std::move(completion));
    impl_->ensureWorker().submit(
        HttpWorker::Job{id, url, impl_->settings, AppIdentity::current().userAgent()});
    return id;
}

void HttpClient::cancel(RequestId id) {
    if (impl_->deliveries->waiting.erase(id) != 0 && impl_->worker) {
        impl_->worker->cancel(id);
    }
}

void HttpClient::shutdown() { impl_->shutdown(); }

} // namespace engine
