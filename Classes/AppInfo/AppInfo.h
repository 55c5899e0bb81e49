#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include <picojson.h>

#include "Tools/Singleton.h"

// The app-master document, fetched once per process from the configured file host. Its
// members stay in `appMaster` for the life of the process; StageManager takes stage content
// from it. Main thread only.
class AppInfo : public Singleton<AppInfo> {
public:
    // The members of the document's top-level object; looking up a missing key adds a null.
    std::map<std::string, picojson::value> appMaster;
    bool isReview = true;
    std::string version = "1.0.0";

    // Fetches "<base address>app_master/<appId>.json" and returns at once. `callback` runs
    // exactly once on the main thread when the request has ended, whatever the outcome. Only
    // an answer with status 200 is read; a failure is logged with its reason.
    void initialize(const std::string& appId, std::function<void()> callback);

    // Whether the request is still out (its callback has not run yet).
    bool isRequestPending() const { return pendingRequest_ != 0; }
    // Drops the request in flight, if any: its callback will not run. At the application's end.
    void cancelRequest();

    // The address initialize() asks for.
    static std::string documentUrl(const std::string& appId);

    // Tests only: drops a request in flight (its callback will not run) and restores the
    // defaults.
    void resetForTests();

private:
    friend class Singleton<AppInfo>;
    AppInfo() = default;

    void takeDocument(const std::string& body);

    std::uint64_t pendingRequest_ = 0;
};
