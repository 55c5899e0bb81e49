/*
 * Gives each widget test a fresh running scene, then turns what happens in it into values a test
 * can compare. Button touches become strings in one shared list, in order of arrival, and a drawn
 * frame becomes a surface whose pixels are read by design point.
 */
#include "WidgetFixture.h"

#include <SDL_image.h>

#include "engine/Director.h"
#include "engine/RenderView.h"

namespace widget_test {

void WidgetTest::SetUp() {
    scene_ = engine::Scene::create();
    harness_.runScene(scene_);
}

std::string WidgetTest::image(const std::string& name, int w, int h, engine::Color4B color) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, color.r, color.g, color.b, color.a));
    std::string path = harness_.writablePath() + name;
    // EXPECT, since ASSERT cannot be used in a function that returns a value; after a failed save
    // the path is still returned.
    EXPECT_EQ(IMG_SavePNG(surface, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
    return path;
}

void WidgetTest::record(engine::Button* button) {
    button->addTouchEventListener([this](engine::Ref*, engine::Button::TouchEventType type) {
        switch (type) {
        case engine::Button::TouchEventType::BEGAN: phases_.push_back("began"); break;
        case engine::Button::TouchEventType::MOVED: phases_.push_back("moved"); break;
        case engine::Button::TouchEventType::ENDED: phases_.push_back("ended"); break;
        case engine::Button::TouchEventType::CANCELED: phases_.push_back("canceled"); break;
        }
    });
}

Surface WidgetTest::capture() {
    engine::Director::getInstance()->drawScene();
    return Surface(engine::Director::getInstance()->getRenderView()->capturePixels());
}

engine::Color4B WidgetTest::colourAt(const Surface& frame, engine::Vec2 p) {
    int x = static_cast<int>(p.x);
    // Surface rows run from the top down while p.y runs up: y 0 reads row h - 1. One design unit
    // is taken as one pixel, and p must lie inside the frame.
    int y = frame->h - 1 - static_cast<int>(p.y);
    const auto* px = static_cast<const uint8_t*>(frame->pixels) + y * frame->pitch + x * 4;
    return {px[0], px[1], px[2], px[3]};
}

} // namespace widget_test
