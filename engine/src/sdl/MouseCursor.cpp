#include "engine/MouseCursor.h"

#include <SDL.h>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/RenderView.h"

namespace engine {

namespace {

bool hasWindow() {
    if (!Director::isAlive() || SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return false;
    }
    const RenderView* view = Director::getInstance()->getRenderView();
    return view && view->getWindow();
}

} // namespace

MouseCursor::~MouseCursor() {
    // SDL frees every pointer it made when it shuts down; after that there is nothing to free.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return;
    }
    // Freeing the pointer on show puts the system's default back.
    for (SDL_Cursor* cursor : {hand_, arrow_}) {
        if (cursor) {
            SDL_FreeCursor(cursor);
        }
    }
}

SDL_Cursor* MouseCursor::systemCursor(Shape shape) {
    SDL_Cursor*& cursor = shape == Shape::Hand ? hand_ : arrow_;
    if (!cursor && !failed_) {
        cursor = SDL_CreateSystemCursor(shape == Shape::Hand ? SDL_SYSTEM_CURSOR_HAND : SDL_SYSTEM_CURSOR_ARROW);
        if (!cursor) {
            failed_ = true;
            log("MouseCursor: no system pointer: %s", SDL_GetError());
        }
    }
    return cursor;
}

void MouseCursor::setShape(Shape shape) {
    if (shape == shape_) {
        return;
    }
    shape_ = shape;
    if (!hasWindow()) {
        return;
    }
    if (SDL_Cursor* cursor = systemCursor(shape)) {
        SDL_SetCursor(cursor);
    } else if (shape == Shape::Arrow) {
        SDL_SetCursor(SDL_GetDefaultCursor());
    }
}

} // namespace engine
