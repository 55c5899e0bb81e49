// The mouse wheel and the + and - keys reach the game as engine events: pushed into SDL's queue
// as the system would deliver them, read back by listeners of the two event names.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/ApplicationDelegate.h"
#include "engine/Director.h"
#include "engine/EventCustom.h"
#include "engine/EventDispatcher.h"
#include "engine/InputEvents.h"
#include "engine/RenderView.h"
#include "engine/Scene.h"

namespace {

using engine::Director;

// What the listeners heard, one line per event.
class ListeningDelegate : public engine::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override {
        Director* director = Director::getInstance();
        auto view = engine::RenderView::createWindow("input_test", 320, 568);
        if (!view) {
            return false;
        }
        view->setDesignResolutionSize(320, 568, engine::ResolutionPolicy::ShowAll);
        director->setRenderView(std::move(view));
        engine::EventDispatcher* events = director->getEventDispatcher();
        // The event is turned into text at once, during the call, so a case can be compared as a
        // list of strings. to_string writes a float with six decimals, and the casts drop any
        // fraction of the location.
        events->addCustomEventListener(engine::MouseWheelEvent::kEventName, [this](engine::EventCustom* e) {
            const auto* wheel = static_cast<const engine::MouseWheelEvent*>(e->getUserData());
            heard.push_back("wheel " + std::to_string(wheel->steps) + " at " +
                            std::to_string(static_cast<int>(wheel->location.x)) + "," +
                            std::to_string(static_cast<int>(wheel->location.y)));
        });
        events->addCustomEventListener(engine::KeyPressEvent::kEventName, [this](engine::EventCustom* e) {
            const auto* key = static_cast<const engine::KeyPressEvent*>(e->getUserData());
            // Any key other than Plus is written down as minus.
            heard.push_back(std::string(key->key == engine::Key::Plus ? "plus" : "minus") +
                            (key->repeat ? " repeat" : ""));
        });
        director->runWithScene(engine::Scene::create());
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

    std::vector<std::string> heard;
};

// mouseX and mouseY count from the window's top left; with the view used here a y of 68 is heard
// as 568 - 68 = 500. A flipped direction turns the sign of the steps around: 1 is heard as -1.
SDL_Event wheel(float y, Uint32 direction, int mouseX, int mouseY) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.which = 0;
    // The whole-number field drops the fraction: for 0.5 it holds 0, and only preciseY tells of
    // the half step that case expects.
    event.wheel.y = static_cast<Sint32>(y);
    event.wheel.preciseY = y;
    event.wheel.direction = direction;
    event.wheel.mouseX = mouseX;
    event.wheel.mouseY = mouseY;
    return event;
}

// Without further arguments, a first press with no modifier held.
SDL_Event key(SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.repeat = repeat;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    return event;
}

TEST(InputEvents, WheelAndPlusMinusKeysArriveAsEngineEvents) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    struct Case {
        SDL_Event event;
        // The full list expected, in order; an empty one means that the key must bring no event,
        // as for a semicolon without shift.
        std::vector<std::string> heard;
    };
    // The window is 320 × 568 points showing a 320 × 568 design area: points are design units,
    // with y turned up.
    const std::vector<Case> cases = {
        {wheel(1, SDL_MOUSEWHEEL_NORMAL, 100, 68), {"wheel 1.000000 at 100,500"}},
        {wheel(-2, SDL_MOUSEWHEEL_NORMAL, 0, 568), {"wheel -2.000000 at 0,0"}},
        {wheel(1, SDL_MOUSEWHEEL_FLIPPED, 160, 284), {"wheel -1.000000 at 160,284"}},
        {wheel(0.5f, SDL_MOUSEWHEEL_NORMAL, 10, 10), {"wheel 0.500000 at 10,558"}},
        {key(SDLK_PLUS), {"plus"}},
        {key(SDLK_KP_PLUS), {"plus"}},
        {key(SDLK_EQUALS, KMOD_LSHIFT), {"plus"}},
        {key(SDLK_SEMICOLON, KMOD_RSHIFT), {"plus"}},
        {key(SDLK_SEMICOLON), {}},
        {key(SDLK_MINUS), {"minus"}},
        {key(SDLK_KP_MINUS, KMOD_NONE, 1), {"minus repeat"}},
        {key(SDLK_a), {}},
    };
    for (const Case& c : cases) {
        // New for each case, so heard starts empty. Declared before app and so destroyed after it,
        // since the listeners hold a pointer to the delegate.
        ListeningDelegate delegate;
        engine::ApplicationOptions options;
        options.runForSeconds = 0.2;
        options.onFrame = [&c](std::uint64_t frame) {
            // Pushed once, on a frame after launch has added the listeners; the rest of the 0.2
            // seconds gives the event time to arrive.
            if (frame == 1) {
                // The case is const and SDL_PushEvent takes a pointer to a non-const event, hence
                // the copy.
                SDL_Event event = c.event;
                SDL_PushEvent(&event);
            }
        };
        engine::Application app;
        ASSERT_EQ(app.run(delegate, options), 0);
        EXPECT_EQ(delegate.heard, c.heard) << "event type " << c.event.type << ", key " << c.event.key.keysym.sym;
    }
}

} // namespace
