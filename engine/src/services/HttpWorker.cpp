/*
 * Runs HTTP GET transfers side by side on one thread through a curl multi handle. submit() and
 * cancel() queue their work under the mutex and wake the thread. run() takes the queues over,
 * starts and drops transfers, lets curl work, then passes finished ones to follow() for a redirect
 * or to finish(), which turns the outcome into a response for the callback. Once started, a
 * Transfer is touched by the worker thread alone, until drop() deletes it.
 */
#include "HttpWorker.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <memory>

#include <curl/curl.h>

#include "engine/Log.h"

namespace engine {

// curl holds raw pointers to this object, so it lives on the heap and must not move while its
// handle exists. The handle must be out of the multi handle before the destructor frees it.
struct HttpWorker::Transfer {
    HttpWorker* worker = nullptr;
    HttpClient::RequestId id = 0;
    CURL* easy = nullptr;
    std::string body;
    std::size_t maxBody = 0;
    bool tooLarge = false;
    // Where the request began: a redirect stays on this host, and on https when it began there.
    std::string scheme;
    std::string host;
    long redirects = 0;
    long maxRedirects = 0;
    // Why a redirect was not followed, "" while none was refused.
    std::string refusal;
    char error[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy) {
            curl_easy_cleanup(easy);
        }
    }
};

namespace {

// curl's write callback, called for each decoded piece. Taking fewer bytes than were given makes
// curl end the transfer with a write error, which finish() reports as too large because of the
// flag.
size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<HttpWorker::Transfer*>(user);
    // The held body stays within maxBody, so the subtraction below cannot wrap: with a limit of
    // 100 and 90 held, 10 more fit and 11 end the transfer.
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

struct Address {
    std::string scheme;
    std::string host;
};

// The scheme and host of `url`, lower case; empty when it does not parse.
Address addressOf(const std::string& url) {
    Address address;
    CURLU* parts = curl_url();
    if (!parts) {
        return address;
    }
    if (curl_url_set(parts, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        if (curl_url_get(parts, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(parts, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
            address.scheme = scheme;
            address.host = host;
            // One case lets follow() compare with ==. The unsigned char keeps bytes above 127 from
            // reaching tolower() as negative values, which is undefined.
            for (std::string* text : {&address.scheme, &address.host}) {
                std::transform(text->begin(), text->end(), text->begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            }
        }
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(parts);
    return address;
}

// The kind of a failed transfer, with the word its error starts with.
std::pair<HttpFailure, const char*> kindOf(CURLcode code) {
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return {HttpFailure::BadAddress, "bad address"};
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return {HttpFailure::Refused, "refused"};
    case CURLE_OPERATION_TIMEDOUT:
        return {HttpFailure::TimedOut, "timed out"};
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
        return {HttpFailure::Tls, "TLS"};
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return {HttpFailure::CutShort, "cut short"};
    case CURLE_TOO_MANY_REDIRECTS:
        return {HttpFailure::Redirect, "redirect refused"};
    default:
        return {HttpFailure::Other, "network"};
    }
}

// curl calls this regularly during a transfer; a nonzero result aborts it, so a stop does not wait
// for a slow server.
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
    // The order matters: the flag is set before the wakeup that ends a waiting poll, and the multi
    // handle is freed after the join, when run() has dropped its transfers.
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
    // Outside the lock, so the woken thread does not run into a held mutex. A wakeup sent between
    // polls is kept and ends the next one at once.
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
    // The one place a started transfer is freed. The handle leaves the multi before the Transfer's
    // destructor cleans it up, the order curl requires.
    auto drop = [this, &active](Transfer* transfer) {
        curl_multi_remove_handle(multi_, transfer->easy);
        active.erase(std::find(active.begin(), active.end(), transfer));
        delete transfer;
    };

    while (!stopping()) {
        std::vector<Job> jobs;
        std::vector<HttpClient::RequestId> cancels;
        {
            // Swapping empties the shared queues in one step, so starting transfers and calling
            // back happen without the mutex.
            std::lock_guard lock(mutex_);
            jobs.swap(jobs_);
            cancels.swap(cancels_);
        }
        for (Job& job : jobs) {
            // A job cancelled before it started is left out here; one already running is dropped
            // below. An id that has finished matches nothing.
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
            // Copied out now, because the message is no longer valid once follow() or drop()
            // removes the handle.
            int code = message->data.result;
            if (code == CURLE_OK && follow(transfer)) {
                continue;
            }
            finish(transfer, code);
            drop(transfer);
        }
        if (stopping()) {
            break;
        }
        // Sleeps until there is network activity, a curl timeout or a wakeup, for at most a
        // second.
        curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
    while (!active.empty()) {
        drop(active.back());
    }
}

void HttpWorker::start(Job job, std::vector<Transfer*>& active) {
    // Until the last line the unique_ptr owns the transfer, so the early returns free it;
    // release() then hands it to `active`. A transfer that cannot be set up is reported through
    // the callback like other failures.
    auto transfer = std::make_unique<Transfer>();
    transfer->worker = this;
    transfer->id = job.id;
    transfer->maxBody = job.settings.maxBodyBytes;
    transfer->maxRedirects = job.settings.maxRedirects;
    Address address = addressOf(job.url);
    transfer->scheme = address.scheme;
    transfer->host = address.host;
    transfer->easy = curl_easy_init();
    CURL* easy = transfer->easy;
    if (!easy) {
        HttpResponse response;
        response.failure = HttpFailure::Other;
        response.error = "network: cannot create a transfer";
        finished_(job.id, std::move(response));
        return;
    }
    const HttpSettings& s = job.settings;
    // curl copies its string options, so the job may go when this method returns.
    curl_easy_setopt(easy, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    // Keeps curl from using signals for timeouts, which does not work well in a program with
    // several threads.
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
    // Redirects are followed by hand (follow()), each checked for its host and protocol.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    const char* protocols = address.scheme == "https" ? "https" : "http,https";
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!s.caFile.empty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, s.caFile.c_str());
    }
    // Accept compressed bodies; the size limit applies to the decoded bytes.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    if (!job.userAgent.empty()) {
        curl_easy_setopt(easy, CURLOPT_USERAGENT, job.userAgent.c_str());
    }

    CURLMcode added = curl_multi_add_handle(multi_, easy);
    if (added != CURLM_OK) {
        HttpResponse response;
        response.failure = HttpFailure::Other;
        response.error = std::string("network: ") + curl_multi_strerror(added);
        finished_(job.id, std::move(response));
        return;
    }
    active.push_back(transfer.release());
}

// Called for a transfer curl ended without error. False with an empty refusal means there is no
// redirect to follow, and finish() judges the status; false with a refusal set makes finish()
// report a refused redirect.
bool HttpWorker::follow(Transfer* transfer) {
    long status = 0;
    curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
    char* location = nullptr;
    // curl gives the target as an absolute URL even when the header was relative. The string
    // belongs to the handle, hence the copy below before the handle is reused.
    curl_easy_getinfo(transfer->easy, CURLINFO_REDIRECT_URL, &location);
    if (status < 300 || status > 399 || !location) {
        return false;
    }
    const std::string target = location;
    Address address = addressOf(target);
    // With a limit of 2 the first two redirects are followed (counts 0 and 1) and the third is
    // refused; a limit of 0 refuses the first.
    if (transfer->redirects >= transfer->maxRedirects) {
        transfer->refusal = "redirect refused: more than " + std::to_string(transfer->maxRedirects) + " redirects";
    } else if (transfer->scheme == "https" && address.scheme != "https") {
        transfer->refusal = "redirect refused: from https to " + (address.scheme.empty() ? "a bad address" : address.scheme);
    } else if (address.host != transfer->host) {
        transfer->refusal = "redirect refused: to another host (" + address.host + ")";
    } else if (address.scheme != "http" && address.scheme != "https") {
        transfer->refusal = "redirect refused: not http(s)";
    }
    if (!transfer->refusal.empty()) {
        return false;
    }
    // A finished handle must leave the multi and join again to run anew. The body and error text
    // of the redirect answer are cleared so they do not mix with the next one.
    curl_multi_remove_handle(multi_, transfer->easy);
    ++transfer->redirects;
    transfer->body.clear();
    transfer->tooLarge = false;
    transfer->error[0] = '\0';
    curl_easy_setopt(transfer->easy, CURLOPT_URL, target.c_str());
    if (curl_multi_add_handle(multi_, transfer->easy) != CURLM_OK) {
        // finish() reports it; drop()'s remove of a handle the multi no longer holds is harmless.
        transfer->refusal = "redirect refused: cannot start it";
        return false;
    }
    return true;
}

void HttpWorker::finish(Transfer* transfer, int code) {
    HttpResponse response;
    curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &response.status);
    response.body = std::move(transfer->body);
    auto result = static_cast<CURLcode>(code);
    // The order decides the answer: a refused redirect comes with CURLE_OK, and a body cut by
    // writeBody() with a plain write error, so both marks are looked at before the code.
    if (!transfer->refusal.empty()) {
        response.failure = HttpFailure::Redirect;
        response.error = transfer->refusal;
    } else if (transfer->tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        response.failure = HttpFailure::TooLarge;
        response.error = "too large: response body larger than " + std::to_string(transfer->maxBody) + " bytes";
    } else if (result != CURLE_OK) {
        auto [failure, word] = kindOf(result);
        response.failure = failure;
        response.error = std::string(word) + ": " + (transfer->error[0] ? transfer->error : curl_easy_strerror(result));
    } else if (response.status < 200 || response.status > 299) {
        response.failure = HttpFailure::Status;
        response.error = "HTTP status " + std::to_string(response.status);
    } else {
        response.succeeded = true;
    }
    finished_(transfer->id, std::move(response));
}

} // namespace engine
