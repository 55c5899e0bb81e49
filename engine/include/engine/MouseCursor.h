#pragma once

struct SDL_Cursor;

namespace engine {

// The mouse pointer's shape over the game's window. The system's pointers are made when first
// shown and freed with this object, which must go before the engine shuts SDL down (an
// application delegate drops it in applicationWillTerminate). Without a window (headless) a
// shape is only remembered. Main thread only.
class MouseCursor {
public:
    enum class Shape { Arrow, Hand };

    MouseCursor() = default;
    // Puts the arrow back.
    ~MouseCursor();
    MouseCursor(const MouseCursor&) = delete;
    MouseCursor& operator=(const MouseCursor&) = delete;

    // The same shape again does nothing. A pointer the system cannot make is logged once and
    // the window keeps the one it has.
    void setShape(Shape shape);
    Shape getShape() const { return shape_; }

private:
    SDL_Cursor* systemCursor(Shape shape);

    SDL_Cursor* arrow_ = nullptr; // owned
    SDL_Cursor* hand_ = nullptr;  // owned
    bool failed_ = false;
    Shape shape_ = Shape::Arrow;
};

} // namespace engine
