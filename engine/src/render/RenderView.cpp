/*
 * Maps a design area onto the output frame with one scale and centred bars. Changing either size
 * recomputes scale and offset, which go to the renderer for drawing and serve convertToDesign()
 * for input, so both directions agree.
 */
#include "engine/RenderView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Renderer.h"

namespace engine {

// The design area starts equal to the frame, giving scale 1 and no bars until a design size is
// set.
RenderView::RenderView(std::string name, int frameWidth, int frameHeight)
    : name_(std::move(name)),
      designSize_(static_cast<float>(frameWidth), static_cast<float>(frameHeight)),
      frameSize_(static_cast<float>(frameWidth), static_cast<float>(frameHeight)) {}

RenderView::~RenderView() = default;

// Shrinks a frame to fit within 92% of the usable area, keeping its proportions and never
// enlarging it. A 1000 x 2000 frame on 1920 x 1000 gets scale 0.46, so 460 x 920. If a size is not
// positive the scale stays 1.
Size RenderView::fitToDisplay(Size frame, Size usable) {
    constexpr float kMargin = 0.92f;
    float scale = 1.0f;
    if (usable.width > 0 && usable.height > 0 && frame.width > 0 && frame.height > 0) {
        scale = std::min({1.0f, usable.width * kMargin / frame.width,
                          usable.height * kMargin / frame.height});
    }
    // The small bias keeps float error from losing a whole pixel.
    return {std::max(1.0f, std::floor(frame.width * scale + 1e-3f)),
            std::max(1.0f, std::floor(frame.height * scale + 1e-3f))};
}

void RenderView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0) {
        log("RenderView: ignoring design size %.0f x %.0f", static_cast<double>(width), static_cast<double>(height));
        return;
    }
    designSize_ = {width, height};
    policy_ = policy;
    updateViewport();
}

Size RenderView::getVisibleSize() const {
    // Show-all keeps the whole design area on screen and nothing more.
    return designSize_;
}

Vec2 RenderView::getVisibleOrigin() const { return Vec2::zero(); }

// Pixels count down from the top and design units up from the bottom, hence the flip. With a 320 x
// 480 design in an 800 x 960 frame, scale is 2 and the side bars are 80, so pixel (400, 240)
// becomes (160, 360). Points on the bars fall outside the design area.
Vec2 RenderView::convertToDesign(Vec2 pixel) const {
    return {(pixel.x - offset_.x) / scale_, designSize_.height - (pixel.y - offset_.y) / scale_};
}

void RenderView::setFrameSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        return; // a minimised window: keep the last letterbox
    }
    // The surface drawn into has a fixed size, so just a call repeating that size goes through.
    if (isHeadless() && (static_cast<float>(width) != frameSize_.width || static_cast<float>(height) != frameSize_.height)) {
        log("RenderView: a headless view keeps the size it was made with");
        return;
    }
    frameSize_ = {static_cast<float>(width), static_cast<float>(height)};
    updateViewport();
}

void RenderView::updateViewport() {
    if (designSize_.width <= 0 || designSize_.height <= 0 || frameSize_.width <= 0 ||
        frameSize_.height <= 0) {
        return;
    }
    switch (policy_) {
    case ResolutionPolicy::ShowAll:
        scale_ = std::min(frameSize_.width / designSize_.width,
                          frameSize_.height / designSize_.height);
        break;
    }
    offset_ = {(frameSize_.width - designSize_.width * scale_) / 2,
               (frameSize_.height - designSize_.height * scale_) / 2};
    // Without a renderer the values are still stored, and a later call passes them on.
    if (renderer_) {
        renderer_->setViewport(scale_, offset_.x, offset_.y, static_cast<int>(frameSize_.width),
                               static_cast<int>(frameSize_.height), designSize_.height);
    }
    Node::markDirty();
}

} // namespace engine
