// The baselines of bench/run_bench.py: what bare SDL does for the same job, without the engine.
// Times are printed as CLOCK_MONOTONIC nanoseconds.
//
//   bare_sdl startup PICTURE...   offscreen: load the pictures, draw them, present one frame
//   bare_sdl window SECONDS       a GL window drawing one picture every 1/60 s (peak memory)
//   bare_sdl idle SECONDS         a window whose loop wakes 60 times a second and never draws

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

namespace {

// The steady clock never steps back, so the difference of two readings is a true duration even if
// the system time is changed during a run.
long long nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Adds user and system time over every thread of the process, so a graphics driver's own threads
// count too and a share of wall time can pass 100 percent.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

constexpr int kWidth = 640;
constexpr int kHeight = 1136;

int startup(const std::vector<std::string>& pictures)
{
    // Has to come before SDL_Init, which picks the video driver; the dummy driver needs no
    // display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return 1;
    }
    // The software renderer draws straight into this surface, so the surface is freed only after
    // the renderer is destroyed.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    if (!renderer) {
        return 1;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    std::vector<SDL_Texture*> textures;
    for (const std::string& path : pictures) {
        SDL_Surface* surface = IMG_Load(path.c_str());
        if (!surface) {
            std::fprintf(stderr, "bare_sdl: %s: %s\n", path.c_str(), IMG_GetError());
            return 1;
        }
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
        // Centres the picture while the surface still exists to give its size. One larger than the
        // target gets a negative origin and is clipped: a width of 740 gives (640 - 740) / 2 =
        // -50.
        SDL_Rect where{(kWidth - surface->w) / 2, (kHeight - surface->h) / 2, surface->w, surface->h};
        SDL_FreeSurface(surface);
        SDL_RenderCopy(renderer, texture, nullptr, &where);
        textures.push_back(texture);
    }
    SDL_RenderPresent(renderer);
    // Read right after the present and printed at the end, so the teardown below is not part of
    // the time.
    const long long presented = nowNs();
    for (SDL_Texture* texture : textures) {
        SDL_DestroyTexture(texture);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    SDL_Quit();
    std::printf("frame_ns %lld\n", presented);
    return 0;
}

// Returns the window only when both it and its renderer exist. On null the caller can still ask
// SDL_GetError for the reason.
SDL_Window* openWindow(SDL_Renderer*& renderer)
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        return nullptr;
    }
    SDL_Window* window = SDL_CreateWindow("bare_sdl", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          kWidth, kHeight, SDL_WINDOW_RESIZABLE);
    renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    return renderer ? window : nullptr;
}

int window(double seconds)
{
    SDL_Renderer* renderer = nullptr;
    SDL_Window* win = openWindow(renderer);
    if (!win) {
        std::fprintf(stderr, "bare_sdl: no window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 90, 120, 230, 255));
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    const long long end = nowNs() + static_cast<long long>(seconds * 1e9);
    int frame = 0;
    while (nowNs() < end) {
        SDL_Event event;
        // Events are drained and dropped: a close request does not end the run, only the clock
        // does.
        while (SDL_PollEvent(&event)) {
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        // The square moves one pixel a frame and jumps back at frame 300. Its right edge reaches
        // 299 + 256 = 555 at most, inside the 640 wide window.
        SDL_Rect where{frame % 300, 400, 256, 256};
        SDL_RenderCopy(renderer, texture, nullptr, &where);
        SDL_RenderPresent(renderer);
        ++frame;
        // The delay comes on top of the drawing time, so the loop stays below 62.5 frames a
        // second.
        SDL_Delay(16);
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(win);
    SDL_Quit();
    std::printf("frames %d\n", frame);
    return 0;
}

int idle(double seconds)
{
    SDL_Renderer* renderer = nullptr;
    SDL_Window* win = openWindow(renderer);
    if (!win) {
        std::fprintf(stderr, "bare_sdl: no window: %s\n", SDL_GetError());
        return 1;
    }
    // One frame on screen, then nothing but waking up.
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    // Leaves one second for the cost of opening the window to die down before CPU time is counted.
    const long long settle = nowNs() + 1'000'000'000LL;
    long long start = 0;
    double cpuStart = 0;
    int wakes = 0;
    for (;;) {
        SDL_Event event;
        // Returns on an event or after 16 ms; once measuring has begun, both count as a wake.
        SDL_WaitEventTimeout(&event, 16);
        const long long now = nowNs();
        // A start of 0 means not yet measuring. The wake that begins the measurement is not
        // counted itself.
        if (start == 0 && now >= settle) {
            start = now;
            cpuStart = cpuSeconds();
        } else if (start != 0) {
            ++wakes;
            // The rates use the time that really passed, not the time asked for: 0.05 s of CPU and
            // 310 wakes over 5 s give 1 percent and 62 wakes a second.
            if (static_cast<double>(now - start) / 1e9 >= seconds) {
                const double wall = static_cast<double>(now - start) / 1e9;
                std::printf("cpu_percent %.4f\nredraws_per_second 0\nwakes_per_second %.1f\n",
                            100.0 * (cpuSeconds() - cpuStart) / wall, wakes / wall);
                break;
            }
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "startup" && argc > 2) {
        return startup(std::vector<std::string>(argv + 2, argv + argc));
    }
    if (mode == "window" && argc == 3) {
        return window(std::atof(argv[2]));
    }
    if (mode == "idle" && argc == 3) {
        return idle(std::atof(argv[2]));
    }
    std::fprintf(stderr, "usage: bare_sdl startup PICTURE... | window SECONDS | idle SECONDS\n");
    return 2;
}
