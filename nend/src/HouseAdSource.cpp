/*
 * Turns a house-ad list, read from a file or given as text, into entries that are fit to show,
 * plus a result code for the client. readFile fetches the text and hands it to parse, which checks
 * the outer JSON shape and then filters the entries one by one. A broken outer shape fails the
 * whole list, while a broken entry costs just that entry. No state is kept between calls.
 */
#include "HouseAdSource.h"

#include <picojson.h>

#include "engine/FileUtils.h"
#include "nend_module/NendNativeAdClient.h"
#include "nend_module/NendNativeAdLog.h"

namespace nend_module {

namespace {

constexpr const char* kDefaultMark = "広告";

// Returns an empty string both for a missing key and for a value of another type, so {"link": 5}
// reads like an entry with no link. The type test has to come before get, which is valid only for
// the type actually held.
std::string stringOf(const picojson::object& entry, const char* key)
{
    auto it = entry.find(key);
    if (it == entry.end() || !it->second.is<std::string>()) {
        return {};
    }
    return it->second.get<std::string>();
}

bool startsWith(const std::string& text, const char* prefix)
{
    // Searching backwards from position 0 can match at the very start and nowhere else, so the
    // rest of a long text is not scanned.
    return text.rfind(prefix, 0) == 0;
}

} // namespace

bool HouseAdSource::isRemote(const std::string& source) { return isWebLink(source); }

bool HouseAdSource::isWebLink(const std::string& text)
{
    return (startsWith(text, "https://") && text.size() > 8) ||
           (startsWith(text, "http://") && text.size() > 7);
}

HouseAdSource::Result HouseAdSource::readFile(const std::string& path)
{
    std::optional<std::string> text = engine::FileUtils::getInstance().readFile(path);
    if (!text) {
        return {NendNativeAdClient::kSourceMissing, "no ad list at " + path, {}};
    }
    return parse(*text);
}

HouseAdSource::Result HouseAdSource::parse(const std::string& text)
{
    picojson::value root;
    const std::string error = picojson::parse(root, text);
    if (!error.empty() || !root.is<picojson::object>()) {
        return {NendNativeAdClient::kSourceMalformed, "the ad list is not a JSON object", {}};
    }
    const picojson::object& members = root.get<picojson::object>();
    auto list = members.find("ads");
    if (list == members.end() || !list->second.is<picojson::array>()) {
        return {NendNativeAdClient::kSourceMalformed, "the ad list has no \"ads\" array", {}};
    }
    Result result;
    for (const picojson::value& item : list->second.get<picojson::array>()) {
        if (!item.is<picojson::object>()) {
            NendNativeAdLog::log(NendNativeAdLog::kError, "skipped an ad that is not an object");
            continue;
        }
        const picojson::object& entry = item.get<picojson::object>();
        HouseAd ad{stringOf(entry, "pr_text"), stringOf(entry, "short_text"),
                   stringOf(entry, "image"), stringOf(entry, "link")};
        // The mark and the image may be missing, since the mark gets a default below and an ad can
        // be shown with its texts alone.
        if (ad.shortText.empty() || !isWebLink(ad.link)) {
            NendNativeAdLog::log(NendNativeAdLog::kError,
                                 "skipped an ad without a title or an http(s) link");
            continue;
        }
        if (ad.prText.empty()) {
            ad.prText = kDefaultMark;
        }
        result.ads.push_back(std::move(ad));
    }
    // An empty array and a list whose entries were all skipped end alike in kNoAd. Success
    // therefore guarantees at least one ad, which NendNativeAdClient::serve relies on.
    if (result.ads.empty()) {
        result.code = NendNativeAdClient::kNoAd;
        result.message = "no ad to serve";
    } else {
        result.code = NendNativeAdClient::kSuccess;
    }
    return result;
}

} // namespace nend_module
