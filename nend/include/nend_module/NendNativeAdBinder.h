#pragma once

#include <string>

namespace nend_module {

// Names the children of a container that receive an ad's advertising-explicit text, its short
// title and its image. A name left empty is not filled.
class NendNativeAdBinder {
public:
    NendNativeAdBinder() = default;

    void setPrText_Name(const std::string& name) { prTextName_ = name; }
    void setShortTitle_Name(const std::string& name) { shortTitleName_ = name; }
    void setAdImage_Name(const std::string& name) { adImageName_ = name; }

    const std::string& getPrText_Name() const { return prTextName_; }
    const std::string& getShortTitle_Name() const { return shortTitleName_; }
    const std::string& getAdImage_Name() const { return adImageName_; }

private:
    std::string prTextName_;
    std::string shortTitleName_;
    std::string adImageName_;
};

} // namespace nend_module
