#pragma once

#include <string>

#include "engine/Node.h"
#include "engine/RefPtr.h"

namespace engine {
class EventListenerTouchOneByOne;
}

namespace nend_module {

// An invisible node laid over a rendered ad: a tap on it (press and release inside, without a
// drag) opens the ad's link. It never swallows touches, so the screen below still sees them,
// and what an enclosing scroll view clips away cannot be tapped.
class NendNativeAdTapArea : public engine::Node {
public:
    static constexpr const char* kName = "NendNativeAdTapArea";
    // A press that moves farther than this is a drag, not a tap.
    static constexpr float kTapSlop = 20.0f;

    static NendNativeAdTapArea* create();
    bool init() override;

    void setLink(const std::string& link) { link_ = link; }
    const std::string& getLink() const { return link_; }
    bool hitTest(const engine::Vec2& worldPoint) const;

protected:
    NendNativeAdTapArea() = default;

private:
    std::string link_;
    engine::Vec2 start_;
};

} // namespace nend_module
