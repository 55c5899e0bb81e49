#pragma once

#include <memory>
#include <string>

#include "engine/ResolutionPolicy.h"
#include "engine/Size.h"
#include "engine/Vec2.h"

struct SDL_Surface;
struct SDL_Window;

namespace engine {

class Renderer;

// Buffer sizes the application asks for before the view exists. SDL's 2D renderer has no depth
// or stencil buffer of its own; the values are kept for hosts that create a GL context.
struct ContextAttributes {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
};

// Where frames go: a desktop window or an offscreen surface. Both draw through one Renderer.
class RenderView {
public:
    // A resizable, letterboxed desktop window with the accelerated renderer where present,
    // opened at a size that fits the display. Null (and a log line) when no window can be made.
    static std::unique_ptr<RenderView> createWindow(const std::string& name, int frameWidth,
                                                    int frameHeight,
                                                    const ContextAttributes& attributes = {});
    // SDL's software renderer on an offscreen surface of the given pixel size: no display, no GPU.
    static std::unique_ptr<RenderView> createHeadless(const std::string& name, int frameWidth,
                                                      int frameHeight);

    virtual ~RenderView();

    // The window size for a wanted frame size on a display with the given usable area: the
    // whole frame when it fits, else scaled down (keeping its shape) to fit with a margin for
    // the title bar and panels. An unknown area (zero) keeps the frame size.
    static Size fitToDisplay(Size frame, Size usable);

    const std::string& getViewName() const { return name_; }

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return designSize_; }
    // The output size in pixels.
    Size getFrameSize() const { return frameSize_; }
    // The part of the design area that is on screen, in design units, and its bottom-left corner.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Output pixels per design unit.
    float getScale() const { return scale_; }

    // A point in output pixels (origin top-left, as SDL reports mouse and touch positions) in
    // design units (origin bottom-left).
    Vec2 convertToDesign(Vec2 pixel) const;

    // Called when the output changes size (window resized); recomputes the letterbox. A
    // headless view keeps the size it was made with (the call is logged and ignored).
    void setFrameSize(int width, int height);

    Renderer& getRenderer() { return *renderer_; }

    // Shows the frame just drawn (window) or keeps it (headless).
    virtual void present() = 0;
    virtual bool isHeadless() const = 0;
    // A copy of the last presented frame as a 32-bit RGBA surface (caller frees it), or null.
    virtual SDL_Surface* capturePixels() = 0;
    // The window, or null when headless.
    virtual SDL_Window* getWindow() const { return nullptr; }
    // Fills the window's display, or goes back to the window. False when the window system
    // refuses (the view then stays as it was, and the game goes on) and for offscreen views.
    virtual bool setFullscreen(bool /*fullscreen*/) { return false; }
    virtual bool isFullscreen() const { return false; }

protected:
    RenderView(std::string name, int frameWidth, int frameHeight);
    void updateViewport();

    std::unique_ptr<Renderer> renderer_;

private:
    std::string name_;
    Size designSize_;
    Size frameSize_;
    ResolutionPolicy policy_ = ResolutionPolicy::ShowAll;
    float scale_ = 1.0f;
    Vec2 offset_; // letterbox offset in pixels
};

} // namespace engine
