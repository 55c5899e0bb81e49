/*
 * Turns the settings file into plain values that the rest of the game asks for by getter. Each
 * getter calls load() first, which reads the file once and returns at once from then on, until
 * reload() clears the flag. Members that are absent or of the wrong type become empty strings or
 * 0, so callers see no error and must cope with empty values.
 */
#include "App/Settings.h"

#include <cstdlib>

#include <picojson.h>

#include "Content/JsonReader.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace {

// Logs a member that is missing or mistyped, but returns empty without a word when `object` is not
// an object, as for a placement whose whole entry is absent.
std::string stringMember(const picojson::value& object, const char* key)
{
    if (!object.is<picojson::object>()) {
        return {};
    }
    const picojson::object& members = object.get<picojson::object>();
    auto it = members.find(key);
    if (it == members.end() || !it->second.is<std::string>()) {
        engine::log("settings: \"%s\" is missing or not a string", key);
        return {};
    }
    return it->second.get<std::string>();
}

const picojson::value& member(const picojson::value& object, const char* key)
{
    // Gives absent members a value that outlives the call. Otherwise the result points into
    // `object` and is valid only as long as that is.
    static const picojson::value null;
    if (!object.is<picojson::object>()) {
        return null;
    }
    const picojson::object& members = object.get<picojson::object>();
    auto it = members.find(key);
    return it == members.end() ? null : it->second;
}

Settings::Placement placement(const picojson::value& placements, const char* name)
{
    // A missing "nend" or a missing name arrives here as null, and both ids come out empty.
    const picojson::value& entry = member(placements, name);
    return {stringMember(entry, "api_key"), stringMember(entry, "spot_id")};
}

} // namespace

void Settings::load()
{
    if (loaded_) {
        return;
    }
    // Set before reading, so a missing or broken file is tried and logged once, not at each
    // getter.
    loaded_ = true;
    // Old values must not survive a reload that fails. The command line's override is not from the
    // file and stays.
    baseUrl_.clear();
    titleReviewUrl_.clear();
    hintReviewUrl_.clear();
    stageSelect_ = profile_ = talk_ = Placement{};
    nativeAdSource_.clear();
    requestTimeoutMs_ = 0;

    std::optional<std::string> text = engine::FileUtils::getInstance().readFile(kFile);
    if (!text) {
        engine::log("settings: %s not found", kFile);
        return;
    }
    picojson::value root;
    std::string error;
    if (!JsonReader::parse(*text, root, error) || !root.is<picojson::object>()) {
        engine::log("settings: %s is not a JSON object: %s", kFile, error.c_str());
        return;
    }
    baseUrl_ = stringMember(root, "app_master_base_url");
    titleReviewUrl_ = stringMember(root, "title_review_url");
    hintReviewUrl_ = stringMember(root, "hint_review_url");
    const picojson::value& placements = member(root, "nend");
    stageSelect_ = placement(placements, "stage_select");
    profile_ = placement(placements, "profile");
    talk_ = placement(placements, "talk");
    nativeAdSource_ = stringMember(root, "native_ad_source");
    // The range is tested on the double, before the cast: 0.5 and 600001 are refused and leave 0,
    // while 2500.7 becomes 2500.
    if (const picojson::value& timeout = member(root, "request_timeout_ms");
        timeout.is<double>() && timeout.get<double>() >= 1 && timeout.get<double>() <= 600000) {
        requestTimeoutMs_ = static_cast<long>(timeout.get<double>());
    }
}

const std::string& Settings::getAppMasterBaseUrl()
{
    load();
    if (!baseUrlOverride_.empty()) {
        return baseUrlOverride_;
    }
    // A variable that is set but empty counts as unset, and the file's value is used.
    if (const char* variable = std::getenv(kBaseUrlVariable); variable && *variable) {
        // Static because the getter returns a reference. The next call that reads the variable
        // overwrites it, so callers who need to keep the address should copy it.
        static std::string fromEnvironment;
        fromEnvironment = variable;
        return fromEnvironment;
    }
    return baseUrl_;
}

const std::string& Settings::getTitleReviewUrl()
{
    load();
    return titleReviewUrl_;
}

const std::string& Settings::getHintReviewUrl()
{
    load();
    return hintReviewUrl_;
}

const Settings::Placement& Settings::getStageSelectPlacement()
{
    load();
    return stageSelect_;
}

const Settings::Placement& Settings::getProfilePlacement()
{
    load();
    return profile_;
}

const Settings::Placement& Settings::getTalkPlacement()
{
    load();
    return talk_;
}

const std::string& Settings::getNativeAdSource()
{
    load();
    return nativeAdSource_;
}

long Settings::getRequestTimeoutMs()
{
    load();
    return requestTimeoutMs_;
}
