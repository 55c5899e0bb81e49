// The keys, the right button and the pointer's moves reach the game as engine events: pushed
// into SDL's queue as the system would deliver them to a window, read back by listeners of the
// event names while the desktop loop runs.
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
#include "engine/StringUtils.h"

namespace {

using engine::Director;
using engine::Key;

// Indexes the table by the enum's value, so the names must stand in the order of engine::Key, and
// a key added there needs its name at the same place here.
std::string nameOf(Key key)
{
    const char* const names[] = {"Plus", "Minus", "Enter", "Space", "Escape", "PageUp", "PageDown",
                                 "Home", "End",   "Up",    "Down",  "Left",   "Right",  "F11"};
    return names[static_cast<int>(key)];
}

// What the listeners heard, one line per event.
class ListeningDelegate : public engine::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override
    {
        Director* director = Director::getInstance();
        auto view = engine::RenderView::createWindow("desktop_input_test", 320, 568);
        if (!view) {
            return false;
        }
        // The design area has the window's size, so one window point is one design unit and the
        // expected positions need no scaling.
        view->setDesignResolutionSize(320, 568, engine::ResolutionPolicy::ShowAll);
        director->setRenderView(std::move(view));
        engine::EventDispatcher* events = director->getEventDispatcher();
        events->addCustomEventListener(engine::KeyPressEvent::kEventName, [this](engine::EventCustom* e) {
            // User data comes untyped, so the cast has to match the event name the listener was
            // added for.
            const auto* key = static_cast<const engine::KeyPressEvent*>(e->getUserData());
            heard.push_back("key " + nameOf(key->key) + (key->alt ? " alt" : "") + (key->repeat ? " repeat" : ""));
        });
        events->addCustomEventListener(engine::MouseRightClickEvent::kEventName, [this](engine::EventCustom* e) {
            const engine::Vec2 at = static_cast<const engine::MouseRightClickEvent*>(e->getUserData())->location;
            heard.push_back(engine::format("right click at %.0f,%.0f", double(at.x), double(at.y)));
        });
        events->addCustomEventListener(engine::MouseMoveEvent::kEventName, [this](engine::EventCustom* e) {
            const engine::Vec2 at = static_cast<const engine::MouseMoveEvent*>(e->getUserData())->location;
            heard.push_back(engine::format("move to %.0f,%.0f", double(at.x), double(at.y)));
        });
        director->runWithScene(engine::Scene::create());
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

    std::vector<std::string> heard;
};

// A key press as SDL reports it. The modifiers travel in the event itself, so Alt+Enter needs no
// separate press of Alt, and a non-zero repeat marks a key held down.
SDL_Event key(SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.repeat = repeat;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    return event;
}

// SDL counts y down from the top, while the engine counts it up from the bottom: a click at y 68
// in the 568 high window is heard at 568 - 68 = 500. Passing SDL_TOUCH_MOUSEID as the mouse marks
// a click that SDL made out of a touch.
SDL_Event button(Uint8 which, int x, int y, Uint32 mouse = 0)
{
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.which = mouse;
    event.button.button = which;
    event.button.state = SDL_PRESSED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// Takes window points like button(), so y 568, the bottom edge, is heard as 0.
SDL_Event motion(int x, int y, Uint32 mouse = 0)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.which = mouse;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

TEST(DesktopInput, KeysTheRightButtonAndMovesArriveAsEngineEvents)
{
    struct Case {
        SDL_Event event;
        // An empty list means that no listener may hear anything.
        std::vector<std::string> heard;
    };
    // The window is 320 × 568 points showing a 320 × 568 design area: points are design units,
    // with y turned up.
    const std::vector<Case> cases = {
        {key(SDLK_RETURN), {"key Enter"}},
        {key(SDLK_KP_ENTER), {"key Enter"}},
        {key(SDLK_RETURN, KMOD_LALT), {"key Enter alt"}},
        {key(SDLK_RETURN, KMOD_NONE, 1), {"key Enter repeat"}},
        {key(SDLK_SPACE), {"key Space"}},
        {key(SDLK_ESCAPE), {"key Escape"}},
        {key(SDLK_AC_BACK), {"key Escape"}},
        {key(SDLK_PAGEUP), {"key PageUp"}},
        {key(SDLK_PAGEDOWN), {"key PageDown"}},
        {key(SDLK_HOME), {"key Home"}},
        {key(SDLK_END), {"key End"}},
        {key(SDLK_UP), {"key Up"}},
        {key(SDLK_DOWN), {"key Down"}},
        {key(SDLK_LEFT), {"key Left"}},
        {key(SDLK_RIGHT), {"key Right"}},
        {key(SDLK_F11), {"key F11"}},
        {key(SDLK_F10), {}},
        {button(SDL_BUTTON_RIGHT, 100, 68), {"right click at 100,500"}},
        // The left button is a touch; the middle one means nothing.
        {button(SDL_BUTTON_LEFT, 100, 68), {}},
        {button(SDL_BUTTON_MIDDLE, 100, 68), {}},
        // What a touch screen makes up for the mouse is the touch already.
        {button(SDL_BUTTON_RIGHT, 100, 68, SDL_TOUCH_MOUSEID), {}},
        {motion(160, 284), {"move to 160,284"}},
        {motion(0, 568), {"move to 0,0"}},
        {motion(160, 284, SDL_TOUCH_MOUSEID), {}},
    };
    for (const Case& c : cases) {
        // A new delegate for each case starts with nothing heard, so one case's events cannot
        // count for the next. It is declared before the application and so is destroyed after it.
        ListeningDelegate delegate;
        engine::ApplicationOptions options;
        // The loop ends by itself after a tenth of a second, which leaves frames after the push
        // for the event to be read back.
        options.runForSeconds = 0.1;
        options.onFrame = [&c](std::uint64_t frame) {
            // By the first frame the launch has added the listeners. Pushing on that frame alone
            // puts the event in the queue once, however many frames follow.
            if (frame == 1) {
                // SDL_PushEvent takes a pointer to a non-const event, and the case is const. The
                // local copy may end with the block, because SDL copies the event into its queue.
                SDL_Event event = c.event;
                SDL_PushEvent(&event);
            }
        };
        engine::Application app;
        // A run that fails ends the whole test, whereas a wrong list of events is reported and the
        // remaining cases still run.
        ASSERT_EQ(app.run(delegate, options), 0);
        EXPECT_EQ(delegate.heard, c.heard) << "event type " << c.event.type << ", key " << c.event.key.keysym.sym;
    }
}

} // namespace
