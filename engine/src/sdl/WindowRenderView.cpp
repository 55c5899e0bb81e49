/*
 * Opens the SDL window and its renderer, keeps the window's size within limits, and remembers
 * where it sits when it is not full screen. Creation consumes any placement set beforehand, then
 * makes the window, the SDL renderer, the icon and size limits, and the engine's Renderer, in that
 * order, as later steps query earlier ones. Window sizes are in points, while the frame size and
 * captures are in output pixels. The remembered bounds are refreshed whenever the placement is
 * asked for outside full screen, so they survive a switch to full screen and back.
 */
#include "sdl/WindowRenderView.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <climits>

#include "engine/AppIdentity.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {

// One pending placement, shared by setNextPlacement and create. Being a local static, it is
// constructed on first use and does not depend on the order of static initialization.
std::optional<WindowPlacement>& nextPlacement() {
    static std::optional<WindowPlacement> placement;
    return placement;
}

DesktopRect toDesktop(const SDL_Rect& r) { return {r.x, r.y, r.w, r.h}; }

} // namespace

std::unique_ptr<RenderView> RenderView::createWindow(const std::string& name, int frameWidth,
                                                     int frameHeight,
                                                     const ContextAttributes& attributes) {
    return WindowRenderView::create(name, frameWidth, frameHeight, attributes);
}

// Must come before the create call it is meant for; an empty value withdraws a pending placement.
void WindowRenderView::setNextPlacement(std::optional<WindowPlacement> placement) {
    nextPlacement() = placement;
}

// A display whose query fails or that has no area is left out, so positions in the result need not
// match SDL's display indices. If SDL cannot count the displays the count is negative and the list
// comes back empty.
std::vector<DesktopRect> WindowRenderView::usableDisplayAreas() {
    std::vector<DesktopRect> areas;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(i, &usable) == 0 && usable.w > 0 && usable.h > 0) {
            areas.push_back(toDesktop(usable));
        }
    }
    return areas;
}

// The box around all displays together, using their full bounds rather than the usable ones. A
// 1920 x 1080 display at (0, 0) beside a 1280 x 1024 one at (1920, 0) gives 3200 x 1080.
Size WindowRenderView::largestDisplayedSize() {
    const int count = SDL_GetNumVideoDisplays();
    // The edges start inside out, so the first display sets all four. If none does, right stays
    // below left and the result is an empty size.
    int left = INT_MAX;
    int top = INT_MAX;
    int right = INT_MIN;
    int bottom = INT_MIN;
    for (int i = 0; i < count; ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) {
            left = std::min(left, bounds.x);
            top = std::min(top, bounds.y);
            right = std::max(right, bounds.x + bounds.w);
            bottom = std::max(bottom, bounds.y + bounds.h);
        }
    }
    if (right <= left || bottom <= top) {
        return {};
    }
    return {static_cast<float>(right - left), static_cast<float>(bottom - top)};
}

// Returns null on failure, after a log line. A half-built view is then destroyed by its
// unique_ptr, which is why the destructor accepts missing parts.
std::unique_ptr<RenderView> WindowRenderView::create(const std::string& name, int frameWidth,
                                                     int frameHeight,
                                                     const ContextAttributes& attributes) {
    if (frameWidth <= 0 || frameHeight <= 0) {
        log("RenderView: bad window size %d x %d", frameWidth, frameHeight);
        return nullptr;
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("RenderView: no video: %s", SDL_GetError());
        return nullptr;
    }
    // SDL reads these attributes when it creates a window for OpenGL, so they have to be set
    // before that.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attributes.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attributes.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attributes.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attributes.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attributes.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attributes.stencilBits);

    // A placement made for this size is used as it is: it was already fitted to the displays.
    std::optional<WindowPlacement> placement = nextPlacement();
    // Cleared at once, so the placement serves a single window even if it does not match or the
    // window then fails to open.
    nextPlacement().reset();
    // A placement for another size was fitted for a different request, so it is dropped and the
    // centred path below is used.
    if (placement && (placement->bounds.width != frameWidth || placement->bounds.height != frameHeight)) {
        placement.reset();
    }
    int x = SDL_WINDOWPOS_CENTERED;
    int y = SDL_WINDOWPOS_CENTERED;
    int width = frameWidth;
    int height = frameHeight;
    bool fullscreen = false;
    if (placement) {
        x = placement->bounds.x;
        y = placement->bounds.y;
        fullscreen = placement->fullscreen;
    } else {
        Size fitted{static_cast<float>(frameWidth), static_cast<float>(frameHeight)};
        SDL_Rect usable;
        // Only the first display is considered here; if its usable area is unknown, the requested
        // size is kept.
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
            fitted = fitToDisplay(fitted, {static_cast<float>(usable.w), static_cast<float>(usable.h)});
        }
        width = static_cast<int>(fitted.width);
        height = static_cast<int>(fitted.height);
    }

    // On dense screens the output has more pixels than the window has points: the frame is
    // measured in output pixels, so pictures and text are drawn at the screen's own density.
    std::unique_ptr<WindowRenderView> view(new WindowRenderView(name, width, height));
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    const std::string& title = AppIdentity::current().displayName.empty()
                                   ? name
                                   : AppIdentity::current().displayName;
    if (fullscreen) {
        view->window_ = SDL_CreateWindow(title.c_str(), x, y, width, height,
                                         flags | SDL_WINDOW_FULLSCREEN_DESKTOP);
        if (!view->window_) {
            log("RenderView: no full-screen window (%s); opening a window", SDL_GetError());
        }
    }
    // Reached both for a plain window and after a failed full-screen attempt, with the same bounds
    // in each case.
    if (!view->window_) {
        view->window_ = SDL_CreateWindow(title.c_str(), x, y, width, height, flags);
    }
    if (!view->window_) {
        log("RenderView: no window: %s", SDL_GetError());
        return nullptr;
    }
    // The index -1 lets SDL pick the first driver that supports the flags. Software drawing is
    // tried only after that fails, so a machine without acceleration can still run.
    view->sdlRenderer_ = SDL_CreateRenderer(view->window_, -1, SDL_RENDERER_ACCELERATED);
    if (!view->sdlRenderer_) {
        log("RenderView: no accelerated renderer (%s), drawing in software", SDL_GetError());
        view->sdlRenderer_ = SDL_CreateRenderer(view->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!view->sdlRenderer_) {
        log("RenderView: no renderer: %s", SDL_GetError());
        return nullptr;
    }
    // A full-screen window's own bounds are its display's: the window it leaves to is this one.
    view->windowed_ = {x, y, width, height};
    // Comes after the renderer is made, because the maximum size set here depends on its texture
    // limit and pixel density.
    view->applyIdentity();

    // Starts from the window's size in points. On a screen with two pixels per point, a 1280 x 720
    // window gives a 2560 x 1440 frame.
    int outputWidth = width;
    int outputHeight = height;
    SDL_GetRendererOutputSize(view->sdlRenderer_, &outputWidth, &outputHeight);
    view->renderer_ = std::make_unique<Renderer>(view->sdlRenderer_);
    view->setFrameSize(outputWidth, outputHeight);

    SDL_RendererInfo info{};
    SDL_GetRendererInfo(view->sdlRenderer_, &info);
    // Also updates windowed_ with the real position of a plain window, replacing the "centred"
    // marker that x and y may have held above.
    const WindowPlacement now = view->placement();
    log("RenderView: %s window %d x %d at (%d, %d)%s, %d x %d pixels, renderer %s",
        SDL_GetCurrentVideoDriver(), now.bounds.width, now.bounds.height, now.bounds.x,
        now.bounds.y, now.fullscreen ? " full screen" : "", outputWidth, outputHeight,
        info.name ? info.name : "?");
    return view;
}

WindowRenderView::WindowRenderView(const std::string& name, int frameWidth, int frameHeight)
    : RenderView(name, frameWidth, frameHeight) {}

// Tears down in reverse order of creation: textures and the engine's Renderer depend on the SDL
// renderer, and that depends on the window.
WindowRenderView::~WindowRenderView() {
    // The texture cache is shared, so a view that failed before getting its Renderer leaves it
    // alone.
    if (renderer_) {
        TextureCache::getInstance()->removeAllTextures();
    }
    renderer_.reset();
    if (sdlRenderer_) {
        SDL_DestroyRenderer(sdlRenderer_);
    }
    if (window_) {
        SDL_DestroyWindow(window_);
    }
}

// The icon, the smallest size the texts stay readable at, and the largest the displays and the
// renderer take.
void WindowRenderView::applyIdentity() {
    const AppIdentity& app = AppIdentity::current();
    if (!app.iconPath.empty()) {
        const std::string path = FileUtils::getInstance().fullPathForFilename(app.iconPath);
        SDL_Surface* icon = path.empty() ? nullptr : IMG_Load(path.c_str());
        if (icon) {
            SDL_SetWindowIcon(window_, icon);
            // SDL keeps its own copy of the icon, so the surface can go right away.
            SDL_FreeSurface(icon);
        } else if (path.empty()) {
            log("RenderView: no window icon: %s not found", app.iconPath.c_str());
        } else {
            log("RenderView: no window icon: %s: %s", path.c_str(), IMG_GetError());
        }
    }

    SDL_Rect usable{};
    // SDL answers a negative index on failure; the first display is used then.
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    // If this query fails the area stays zero, and minimumSize skips its fit to the display.
    SDL_GetDisplayUsableBounds(display, &usable);
    const Size minimum = WindowPlacement::minimumSize(app.designSize, app.minimumWindowScale,
                                                      toDesktop(usable));
    if (minimum.width > 0 && minimum.height > 0) {
        SDL_SetWindowMinimumSize(window_, static_cast<int>(minimum.width),
                                 static_cast<int>(minimum.height));
    }
    // An empty maximum means no limit could be found, and the window is left without one.
    const Size maximum = maximumSize();
    if (maximum.width > 0 && maximum.height > 0) {
        SDL_SetWindowMaximumSize(window_, static_cast<int>(maximum.width),
                                 static_cast<int>(maximum.height));
    }
}

// Takes the smaller of the displays' combined box and the renderer's largest texture, side by side
// and in points. It needs the window to exist once there is a renderer, and is computed afresh on
// each call, so it follows changes in displays.
Size WindowRenderView::maximumSize() const {
    Size largest = largestDisplayedSize();
    SDL_RendererInfo info{};
    if (sdlRenderer_ && SDL_GetRendererInfo(sdlRenderer_, &info) == 0 &&
        info.max_texture_width > 0 && info.max_texture_height > 0) {
        // The renderer's limit is in output pixels; on a dense screen a point holds several.
        int points = 0;
        int pixels = 0;
        SDL_GetWindowSize(window_, &points, nullptr);
        SDL_GetRendererOutputSize(sdlRenderer_, &pixels, nullptr);
        // With 2560 pixels across 1280 points the density is 2, so a texture limit of 16384 pixels
        // allows 8192 points. Anything not denser than one pixel per point counts as 1, which also
        // avoids dividing by zero.
        const float density = points > 0 && pixels > points
                                  ? static_cast<float>(pixels) / static_cast<float>(points)
                                  : 1.0f;
        const Size renderable{static_cast<float>(info.max_texture_width) / density,
                              static_cast<float>(info.max_texture_height) / density};
        // When no display size is known, the renderer's limit stands alone.
        largest = largest.width > 0 ? Size{std::min(largest.width, renderable.width),
                                           std::min(largest.height, renderable.height)}
                                    : renderable;
    }
    return largest;
}

// Returns true when the given size can stand and false when a smaller one has been requested from
// SDL. Full screen is exempt, since there the display dictates the size.
bool WindowRenderView::keepWithinBounds(int width, int height) {
    const Size maximum = maximumSize();
    if (maximum.width <= 0 || maximum.height <= 0 || isFullscreen()) {
        return true;
    }
    const int maxWidth = static_cast<int>(maximum.width);
    const int maxHeight = static_cast<int>(maximum.height);
    if (width <= maxWidth && height <= maxHeight) {
        return true;
    }
    log("RenderView: the window was sized %d x %d; keeping it within %d x %d", width, height,
        maxWidth, maxHeight);
    // Each side is cut on its own: 5000 x 900 within 3200 x 1080 becomes 3200 x 900, so the
    // proportions may change.
    SDL_SetWindowSize(window_, std::min(width, maxWidth), std::min(height, maxHeight));
    return false;
}

// Asking for the current state succeeds without touching the window.
bool WindowRenderView::setFullscreen(bool fullscreen) {
    if (fullscreen == isFullscreen()) {
        return true;
    }
    if (fullscreen) {
        placement(); // the window to come back to
    }
    // The bounds have to be recorded before this call, because placement stops updating them once
    // the window is full screen.
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log("RenderView: cannot %s full screen: %s", fullscreen ? "go" : "leave", SDL_GetError());
        return false;
    }
    return true;
}

bool WindowRenderView::isFullscreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

// Not a plain getter: it first refreshes windowed_ from the live window. Full-screen and minimized
// windows are skipped, as their bounds are not the ones to come back to, and the last good bounds
// are returned with the current full-screen state.
WindowPlacement WindowRenderView::placement() {
    const Uint32 flags = SDL_GetWindowFlags(window_);
    const bool fullscreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
    if (!fullscreen && (flags & SDL_WINDOW_MINIMIZED) == 0) {
        DesktopRect bounds;
        SDL_GetWindowPosition(window_, &bounds.x, &bounds.y);
        SDL_GetWindowSize(window_, &bounds.width, &bounds.height);
        if (bounds.width > 0 && bounds.height > 0) {
            windowed_ = bounds;
        }
    }
    return {windowed_, fullscreen};
}

void WindowRenderView::present() {
    if (sdlRenderer_) {
        SDL_RenderPresent(sdlRenderer_);
    }
}

// Copies the current render target into a new surface that the caller must free, or returns null
// on failure. Call it after drawing and before present, since the back buffer's content is not
// guaranteed afterwards.
SDL_Surface* WindowRenderView::capturePixels() {
    if (!sdlRenderer_) {
        return nullptr;
    }
    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(sdlRenderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
        return nullptr;
    }
    // This format means the bytes R, G, B, A in memory order on any machine, and the read below
    // asks for the same one.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    // If the surface could not be made, the read is skipped and the null is returned below.
    if (surface && SDL_RenderReadPixels(sdlRenderer_, nullptr, SDL_PIXELFORMAT_RGBA32,
                                        surface->pixels, surface->pitch) != 0) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

} // namespace engine
