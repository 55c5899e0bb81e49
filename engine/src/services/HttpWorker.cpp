#include "HttpWorker.h"

#include <algorithm>
#include <memory>

#include <curl/curl.h>

#include "engine/Log.h"

namespace engine {

struct HttpWorker::Transfer {
    HttpWorker* worker = nullptr;
    HttpClient::RequestId id = 0;
    CURL* easy = nullptr;
    std::string body;
    std::size_t maxBody = 0;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy) {
            curl_easy_cleanup(easy);
        }
    }
};

namespace {

size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<HttpWorker::Transfer*>(user);
    size_t bytes = size * count;
    // libcurl only enforces a size limit when the server announces a length; a body without one
    // is cut here, before it is held in memory.
    if (bytes > transfer->maxBody - transfer->body.size()) {
        transfer->tooLarge = true;
        return 0;
    }
    transfer->body.append(data, bytes);
    return bytes;
}

int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<HttpWorker::Transfer*>(user);
    return transfer->worker->stopping() ? 1 : 0;
}

} // namespace

HttpWorker::HttpWorker(Finished finished) : finished_(std::move(finished)) {
    multi_ = curl_multi_init();
    thread_ = std::thread([this] { run(); });
}

HttpWorker::~HttpWorker() {
    stopping_.store(true);
    curl_multi_wakeup(multi_);
    thread_.join();
    curl_multi_cleanup(multi_);
}

void HttpWorker::submit(Job job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    curl_multi_wakeup(multi_);
}

void HttpWorker::cancel(HttpClient::RequestId id) {
    {
        std::lock_guard lock(mutex_);
        cancels_.push_back(id);
    }
    curl_multi_wakeup(multi_);
}

void HttpWorker::run() {
    std::vector<Transfer*> active;
    auto drop = [this, &active](Transfer* transfer) {
        curl_multi_remove_handle(multi_, transfer->easy);
        active.erase(std::find(active.begin(), active.end(), transfer));
        delete transfer;
    };

    while (!stopping()) {
        std::vector<Job> jobs;
        std::vector<HttpClient::RequestId> cancels;
        {
            std::lock_guard lock(mutex_);
            jobs.swap(jobs_);
            cancels.swap(cancels_);
        }
        for (Job& job : jobs) {
            if (std::find(cancels.begin(), cancels.end(), job.id) == cancels.end()) {
                start(std::move(job), active);
            }
        }
        for (HttpClient::RequestId id : cancels) {
            auto it = std::find_if(active.begin(), active.end(), [id](Transfer* t) { return t->id == id; });
            if (it != active.end()) {
                drop(*it);
            }
        }

        int running = 0;
        curl_multi_perform(multi_, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
            if (message->msg != CURLMSG_DONE) {
                continue;
            }
            Transfer* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            int code = message->data.result;
            finish(transfer, code);
            drop(transfer);
        }
        if (stopping()) {
            break;
        }
        curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
    while (!active.empty()) {
        drop(active.back());
    }
}

void HttpWorker::start(Job job, std::vector<Transfer*>& active) {
    auto transfer = std::make_unique<Transfer>();
    transfer->worker = this;
    transfer->id = job.id;
    transfer->maxBody = job.settings.maxBodyBytes;
    transfer->easy = curl_easy_init();
    CURL* easy = transfer->easy;
    if (!easy) {
        HttpResponse response;
        response.error = "cannot create a transfer";
        finished_(job.id, std::move(response));
        return;
    }
    const HttpSettings& s = job.settings;
    curl_easy_setopt(easy, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, s.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, s.totalTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, s.lowSpeedBytesPerSecond);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, s.lowSpeedSeconds);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(s.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, s.maxRedirects);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Accept compressed bodies; the size limit applies to the decoded bytes.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    if (!job.userAgent.empty()) {
        curl_easy_setopt(easy, CURLOPT_USERAGENT, job.userAgent.c_str());
    }

    CURLMcode added = curl_multi_add_handle(multi_, easy);
    if (added != CURLM_OK) {
        HttpResponse response;
        response.error = curl_multi_strerror(added);
        finished_(job.id, std::move(response));
        return;
    }
    active.push_back(transfer.release());
}

void HttpWorker::finish(Transfer* transfer, int code) {
    HttpResponse response;
    curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &response.status);
    response.body = std::move(transfer->body);
    auto result = static_cast<CURLcode>(code);
    if (transfer->tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        response.error = "response body larger than " + std::to_string(transfer->maxBody) + " bytes";
    } else if (result != CURLE_OK) {
        response.error = transfer->error[0] ? transfer->error : curl_easy_strerror(result);
    } else if (response.status < 200 || response.status > 299) {
        response.error = "HTTP status " + std::to_string(response.status);
    } else {
        response.succeeded = true;
    }
    finished_(transfer->id, std::move(response));
}

} // namespace engine
