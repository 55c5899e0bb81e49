#pragma once

#include <string>
#include <vector>

#include "HouseAd.h"

namespace nend_module {

// Reads house-ad lists: a JSON object {"ads": [{"pr_text", "short_text", "image", "link"}]}.
// Entries without a short title or without an http(s) link are skipped; a missing mark becomes
// "広告", so that nothing is ever shown unmarked.
class HouseAdSource {
public:
    struct Result {
        int code = 0; // one of NendNativeAdClient's result codes
        std::string message;
        std::vector<HouseAd> ads;
    };

    // True for an http:// or https:// address (fetched through the engine's HTTP client).
    static bool isRemote(const std::string& source);
    static bool isWebLink(const std::string& text);
    // A list from a resource file, found through the search paths.
    static Result readFile(const std::string& path);
    static Result parse(const std::string& text);

    HouseAdSource() = delete;
};

} // namespace nend_module
