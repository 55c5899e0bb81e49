#pragma once

#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/Color.h"
#include "engine/Scene.h"
#include "engine/testing/Harness.h"

namespace widget_test {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A headless engine with a running empty scene, solid-colour test images and a recorder of
// button phases.
class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override;

    // Writes a w × h PNG of one colour into the writable directory; returns its full path.
    std::string image(const std::string& name, int w, int h, engine::Color4B color);
    // Records "began", "moved", "ended", "canceled" for the button.
    void record(engine::Button* button);
    // Draws the frame now and reads it back.
    Surface capture();
    // The colour at a design point (y up).
    engine::Color4B colourAt(const Surface& frame, engine::Vec2 designPoint);

    engine::testing::Harness harness_;
    engine::Scene* scene_ = nullptr; // the running scene
    std::vector<std::string> phases_;
};

} // namespace widget_test
