#pragma once

#include <cstdint>
#include <vector>

#include "engine/Color.h"
#include "engine/Rect.h"

struct SDL_Rect;
struct SDL_Renderer;

namespace engine {

class Texture;

// The one draw path shared by both backends (window and headless). Coordinates are design
// units in world space: origin at the bottom-left of the design area, y up. The renderer maps
// them to output pixels with the render view's scale and letterbox offset.
class Renderer {
public:
    // The renderer of the render view in use, or null before one exists.
    static Renderer* current();

    explicit Renderer(SDL_Renderer* renderer); // not owned
    ~Renderer();

    // Starts a frame: resets the draw-call counter and the clip stack and clears the whole
    // output (the letterbox bars included) to `clearColor`.
    void beginFrame(Color4B clearColor);
    // Ends the frame; screen captures asked for since the last frame are rendered here.
    void endFrame();

    // Draws the pixel rectangle `sourcePixels` of `texture` (origin top-left, as in the image)
    // into the world rectangle `destination`, mirrored when flipX, tinted and faded by
    // `modulate` (rgb multiply, alpha 0-255).
    void drawTexture(const Texture& texture, const Rect& sourcePixels, const Rect& destination,
                     bool flipX, Color4B modulate);
    // Fills a world rectangle, blending by the colour's alpha.
    void fillRect(const Rect& destination, Color4B color);

    // Clipping nests: the effective clip is the intersection of every rectangle pushed.
    void pushClip(const Rect& world);
    void popClip();

    // Output pixels per design unit (text rasterises at this scale to stay sharp).
    float getPixelScale() const { return scale_; }
    // Maps the design area into output pixels: called by the render view when either changes.
    void setViewport(float scale, float offsetX, float offsetY, int outputWidth, int outputHeight,
                     float designHeight);

    // The mapping from design units to output pixels, saved and restored around offscreen
    // rendering (screen captures).
    struct Viewport {
        float scale = 1.0f;
        float offsetX = 0.0f;
        float offsetY = 0.0f;
        int outputWidth = 0;
        int outputHeight = 0;
        float designHeight = 0.0f;
    };
    Viewport getViewport() const;
    void setViewport(const Viewport& viewport);
    // Clears the whole current target and empties the clip stack (the counter is kept).
    void clear(Color4B color);

    // Textures remember the renderer that made them: a texture outliving its renderer must not
    // be drawn or destroyed through it.
    std::uint64_t getGeneration() const { return generation_; }
    static bool isLiveGeneration(std::uint64_t generation);

    // Draws made since beginFrame (benchmarks and the "nothing changed" check). Quads wholly
    // outside the clip (rows scrolled out of a scroll view) are skipped and not counted.
    int getDrawCallCount() const { return drawCalls_; }

    SDL_Renderer* getSDLRenderer() const { return renderer_; }

private:
    void applyClip();
    // False when the pixel rectangle lies wholly outside the clip (nothing to draw).
    bool visible(const SDL_Rect& pixels) const;

    SDL_Renderer* renderer_;
    std::uint64_t generation_ = 0;
    float scale_ = 1.0f;
    float offsetX_ = 0.0f;
    float offsetY_ = 0.0f;
    int outputWidth_ = 0;
    int outputHeight_ = 0;
    float designHeight_ = 0.0f;
    int drawCalls_ = 0;
    std::vector<Rect> clips_;
    // The clip in effect, in output pixels.
    int clipLeft_ = 0;
    int clipTop_ = 0;
    int clipRight_ = 0;
    int clipBottom_ = 0;
};

} // namespace engine
