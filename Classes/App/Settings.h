#pragma once

#include <string>

#include "Tools/Singleton.h"

// The build's configuration from "data/settings.json": the app-master host, the review links
// and the native-ad placements. Nothing else in the game holds an address or a key. Loaded on
// first use; a missing or broken file leaves every value empty (and is logged), so requests
// fail and ads stay empty, and the game goes on.
class Settings : public Singleton<Settings> {
public:
    struct Placement {
        std::string apiKey;
        std::string spotId;
    };

    static constexpr const char* kFile = "data/settings.json";
    // Overrides the app-master base address when set (players and tests).
    static constexpr const char* kBaseUrlVariable = "TM_BASE_URL";

    // The app-master host: --base-url, else $TM_BASE_URL, else the file's value.
    const std::string& getAppMasterBaseUrl();
    // The link the title's review button opens.
    const std::string& getTitleReviewUrl();
    // The link the hint dialog's review offer opens.
    const std::string& getHintReviewUrl();
    // The native-ad placements: the stage select ad row, the profile card, the chat's ad row.
    const Placement& getStageSelectPlacement();
    const Placement& getProfilePlacement();
    const Placement& getTalkPlacement();
    // Where the native-ad kit finds its house ads: a resource path or an http(s) address.
    const std::string& getNativeAdSource();
    // The optional "request_timeout_ms": the HTTP client's limit for a whole request when the
    // build wants another than the client's own; 0 when the file has none.
    long getRequestTimeoutMs();

    // The command line's --base-url; wins over the variable and the file.
    void setBaseUrlOverride(const std::string& url) { baseUrlOverride_ = url; }
    // Reads the file again at the next use (tests, --resources).
    void reload() { loaded_ = false; }

private:
    friend class Singleton<Settings>;
    Settings() = default;
    void load();

    bool loaded_ = false;
    std::string baseUrlOverride_;
    std::string baseUrl_;
    std::string titleReviewUrl_;
    std::string hintReviewUrl_;
    Placement stageSelect_;
    Placement profile_;
    Placement talk_;
    std::string nativeAdSource_;
    long requestTimeoutMs_ = 0;
};
