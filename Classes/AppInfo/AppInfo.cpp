/*
 * Fetches the app-master document and unpacks it into the public members. initialize() sends the
 * request and returns; the answer is checked, handed to takeDocument() if usable, and then the
 * caller's callback runs either way. The pending id ties these together: non-zero while a request
 * is out, and what cancelRequest() needs to stop it.
 */
#include "AppInfo/AppInfo.h"

#include <utility>

#include "App/Settings.h"
#include "Content/JsonReader.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/StringUtils.h"

std::string AppInfo::documentUrl(const std::string& appId)
{
    // A copy, so the added slash does not reach the settings. With or without a final slash in the
    // base, id "7" ends in "/app_master/7.json"; an empty base gives no leading slash.
    std::string base = Settings::getInstance()->getAppMasterBaseUrl();
    if (!base.empty() && base.back() != '/') {
        base += '/';
    }
    return base + engine::format("app_master/%s.json", appId.c_str());
}

void AppInfo::initialize(const std::string& appId, std::function<void()> callback)
{
    const std::string url = documentUrl(appId);
    pendingRequest_ = engine::HttpClient::getInstance().get(
        url, [this, callback = std::move(callback)](const engine::HttpResponse& response) {
            // Cleared before the callback, so that isRequestPending() is already false there.
            pendingRequest_ = 0;
            // Only a whole answer counts: a 206 holds part of the document, and other 2xx
            // answers are not the document at all.
            if (response.succeeded && response.status == 200) {
                takeDocument(response.body);
            } else {
                std::string reason;
                if (!response.succeeded && !response.error.empty()) {
                    reason = JsonReader::excerpt(response.error);
                } else if (response.status == 0) {
                    // Status 0 means no HTTP status came. An answer that succeeded with 206 falls
                    // through to "HTTP status 206".
                    reason = "no answer";
                } else {
                    reason = engine::format("HTTP status %ld", response.status);
                }
                engine::log("request failed: %s", reason.c_str());
            }
            if (callback) {
                callback();
            }
        });
}

void AppInfo::takeDocument(const std::string& body)
{
    picojson::value document;
    std::string error;
    if (!JsonReader::parse(body, document, error, JsonReader::kAppMasterMaxBytes)) {
        engine::logAssert(false, "app master: " + error);
        return;
    }
    if (!document.is<picojson::object>()) {
        engine::logAssert(false, "app master: top level is not an object");
        return;
    }
    // Replaced only after both checks, so a refused document leaves the earlier members as they
    // were.
    appMaster = document.get<picojson::object>();
    const picojson::value& review = appMaster["isReview"];
    // Only the string "1" means true; any other string means false. A missing member or a number
    // leaves the earlier value, true by default.
    if (review.is<std::string>()) {
        isReview = review.get<std::string>() == "1";
    }
    const picojson::value& versionValue = appMaster["version"];
    if (versionValue.is<std::string>()) {
        version = versionValue.get<std::string>();
    }
}

void AppInfo::cancelRequest()
{
    if (pendingRequest_ != 0) {
        engine::HttpClient::getInstance().cancel(pendingRequest_);
        // The callback that would clear the id does not run after a cancel, so it is cleared here.
        pendingRequest_ = 0;
    }
}

void AppInfo::resetForTests()
{
    cancelRequest();
    appMaster.clear();
    isReview = true;
    version = "1.0.0";
}
