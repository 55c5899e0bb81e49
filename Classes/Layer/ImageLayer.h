#pragma once

#include <string>

#include "engine/LayerColor.h"
#include "engine/RefPtr.h"
#include "engine/Vec2.h"

namespace engine {
class EventListenerCustom;
class Sprite;
} // namespace engine

// One illustration of the chat over the darkened chat, at its own size. A touch that starts
// outside the picture closes the viewer at once; a drag on the picture pans it. On a computer
// the mouse wheel and the + and - keys zoom it. Whatever the player does, part of the picture
// stays on the screen. Magnified by a whole number of output pixels per image pixel, the
// picture is drawn sharp, never smoothed. Modal; positioned by its centre; no sound.
class ImageLayer : public engine::LayerColor {
public:
    // The picture's smallest and largest scale (its own size is 1).
    static constexpr float kMinScale = 0.5f;
    static constexpr float kMaxScale = 4.0f;
    // Design units of the picture, across and down, that always stay on the screen (the
    // whole picture when it is smaller).
    static constexpr float kKeepOnScreen = 100.0f;

    // `imageName` is a file in "image/illust/"; when it cannot be shown the viewer shows the
    // placeholder "image/play/stamp_no.png" instead.
    static ImageLayer* create(std::string imageName);
    using engine::LayerColor::init;
    virtual bool init(std::string imageName);

    // The wheel and keys are heard only while the viewer is on the running screen. Leaving it
    // (closing) lets its picture go from the texture cache at the end of the frame.
    void onEnter() override;
    void onExit() override;

    // `steps` zoom steps in (positive) or out, keeping `focus` (in the viewer's coordinates)
    // where it is; no further than the smallest and largest scale.
    void zoom(int steps, engine::Vec2 focus);

    engine::Sprite* getIllustration() const { return illustration; }

protected:
    ~ImageLayer() override;

private:
    ImageLayer() = default;
    // Places the picture at `position`, or as near as keeps it on the screen.
    void moveIllustration(engine::Vec2 position);
    void stopListening();

    engine::Sprite* illustration = nullptr; // child
    engine::RefPtr<engine::EventListenerCustom> wheelListener;
    engine::RefPtr<engine::EventListenerCustom> keyListener;
    // Wheel notches heard but not yet a whole zoom step (smooth wheels, touchpads).
    float wheelRemainder = 0.0f;
    bool dragging = false;
    engine::Vec2 lastTouch;
};
