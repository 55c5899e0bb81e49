#pragma once

#include <string>

namespace nend_module {

// One entry of a house-ad list.
struct HouseAd {
    std::string prText;    // the advertising-explicit mark ("広告", "PR")
    std::string shortText; // the short title
    std::string image;     // a resource path or an http(s) address; "" for none
    std::string link;      // an http(s) address opened by a tap
};

} // namespace nend_module
