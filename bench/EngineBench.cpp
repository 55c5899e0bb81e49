// The same frame drawn two ways in one run: through the engine (scene graph walk, transforms,
// the renderer) and as the bare SDL calls a hand-written program would make for it. The ratio
// of the two is the engine's overhead. Then two checks of the idle-frame rule: labels that did
// not change rasterise nothing, and a frame in which nothing changed draws nothing.
//
//   build/bench/engine_bench [--benchmark_min_time=2]

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/FontLibrary.h"
#include "engine/Label.h"
#include "engine/Random.h"
#include "engine/RenderView.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 1136;
constexpr int kSprites = 600;
constexpr int kLabels = 40;
constexpr float kFontSize = 24;
constexpr float kLabelWidth = 300;

const char* const kTexts[] = {
    "昨日の夜、誰が最後に部屋を出たの？",
    "レシートの時間がおかしい。駅前のコンビニは二十二時に閉まるはず。",
    "ちょっと待って、それって本当？",
    "犯人はこの中にいる。",
};

// One draw as bare SDL sees it.
struct BareDraw {
    // Not owned here: the sprites' textures belong to the engine, and those of the texts are also
    // listed in bareTextTextures for destruction.
    SDL_Texture* texture;
    SDL_Rect destination;
    SDL_Color modulate;
    bool flip;
};

struct Frame {
    engine::Scene* scene = nullptr; // retained by the director
    // In drawing order, with all sprites ahead of all texts. bareSdlFrame relies on this to draw
    // the sprites alone by taking the first kSprites entries.
    std::vector<BareDraw> bare;
    std::vector<SDL_Texture*> bareTextTextures; // owned
    std::vector<engine::Label*> labels;         // owned by the scene
};

// Global because a benchmark function receives nothing but its state. buildFrame must have filled
// it before the benchmarks run.
Frame gFrame;

// A disc with a soft edge, so that blending is part of the work.
SDL_Surface* makeDisc(int size, SDL_Color color) {
    // The caller owns the returned surface and frees it.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<Uint32*>(s->pixels);
    const float r = static_cast<float>(size) / 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Measures from the middle of the pixel, hence the half, which keeps the disc
            // symmetric for even sizes.
            float dx = static_cast<float>(x) + 0.5f - r;
            float dy = static_cast<float>(y) + 0.5f - r;
            float d = SDL_sqrtf(dx * dx + dy * dy);
            // Opaque up to two pixels from the rim, then fading to nothing. For size 32 the radius
            // is 16: a distance of 13 gives 1, 15 gives 0.5 (alpha 127), and 16 or more gives 0.
            float a = d < r - 2 ? 1.0f : d < r ? (r - d) / 2 : 0.0f;
            // The pitch is in bytes and a pixel takes four, so the division turns it into an index
            // of 32-bit values.
            px[y * s->pitch / 4 + x] =
                SDL_MapRGBA(s->format, color.r, color.g, color.b, static_cast<Uint8>(a * 255));
        }
    }
    return s;
}

void buildFrame() {
    // A fixed seed puts the sprites and labels in the same places in every run, which keeps runs
    // comparable.
    engine::seedRandom(7);
    engine::Director* director = engine::Director::getInstance();
    auto view = engine::RenderView::createHeadless("engine_bench", kWidth, kHeight);
    view->setDesignResolutionSize(kWidth, kHeight, engine::ResolutionPolicy::ShowAll);
    director->setRenderView(std::move(view));

    std::vector<engine::Texture*> textures;
    const SDL_Color colors[] = {{230, 80, 80, 255}, {80, 200, 120, 255}, {90, 120, 230, 255},
                                {240, 210, 90, 255}};
    int sizes[] = {32, 48, 64, 96};
    for (int i = 0; i < 4; ++i) {
        SDL_Surface* s = makeDisc(sizes[i], colors[i]);
        textures.push_back(engine::Texture::createWithSurface(s));
        SDL_FreeSurface(s);
    }

    gFrame.scene = engine::Scene::create();
    for (int i = 0; i < kSprites; ++i) {
        // The four textures take turns, so neighbouring draws use different ones and their sizes
        // mix evenly, 150 sprites to each.
        engine::Texture* t = textures[static_cast<std::size_t>(i % 4)];
        auto* sprite = engine::Sprite::createWithTexture(t);
        // The random values are whole numbers, so the casts to int for the bare rectangle lose
        // nothing.
        float x = static_cast<float>(engine::randomInt(0, kWidth));
        float y = static_cast<float>(engine::randomInt(0, kHeight));
        auto opacity = static_cast<uint8_t>(engine::randomInt(128, 255));
        bool flip = i % 3 == 0;
        sprite->setPosition(x, y);
        sprite->setOpacity(opacity);
        sprite->setFlippedX(flip);
        gFrame.scene->addChild(sprite);
        int w = t->getPixelsWide();
        int h = t->getPixelsHigh();
        // The engine places a sprite by its centre with y up, SDL by its top left corner with y
        // down. A 64 pixel disc at (100, 200) lands at x = 100 - 32 = 68 and y = 1136 - 200 - 32 =
        // 904.
        gFrame.bare.push_back({t->getSDLTexture(),
                               {static_cast<int>(x) - w / 2, kHeight - static_cast<int>(y) - h / 2, w, h},
                               {255, 255, 255, opacity},
                               flip});
    }

    // Labels: the engine's, and the same texts rasterised once by hand for the bare frame.
    engine::FontLibrary& fonts = engine::FontLibrary::getInstance();
    // An SDL texture can be drawn only by the renderer that made it, so the texts are uploaded
    // through the one bareSdlFrame will use.
    SDL_Renderer* sdl = director->getRenderView()->getRenderer().getSDLRenderer();
    for (int i = 0; i < kLabels; ++i) {
        const char* text = kTexts[i % 4];
        auto* label = engine::Label::createWithSystemFont(text, "", kFontSize,
                                                           engine::Size{kLabelWidth, 0});
        float x = static_cast<float>(engine::randomInt(160, 480));
        float y = static_cast<float>(engine::randomInt(40, kHeight - 40));
        label->setPosition(x, y);
        label->setTextColor({30, 30, 30, 255});
        gFrame.scene->addChild(label);
        gFrame.labels.push_back(label);

        TTF_Font* font = fonts.openFont(fonts.getDefaultFace(), kFontSize);
        SDL_Surface* s = font ? TTF_RenderUTF8_Blended_Wrapped(font, text, {30, 30, 30, 255},
                                                                static_cast<Uint32>(kLabelWidth))
                              : nullptr;
        // A text that could not be rasterised is left out of the bare list, while the engine's
        // label stays in the scene.
        if (!s) {
            continue;
        }
        SDL_Texture* t = SDL_CreateTextureFromSurface(sdl, s);
        // The smooth edges of the glyphs are held in alpha, so without blending each text would
        // cover the sprites behind it with its whole rectangle.
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        gFrame.bareTextTextures.push_back(t);
        gFrame.bare.push_back({t,
                               {static_cast<int>(x) - s->w / 2, kHeight - static_cast<int>(y) - s->h / 2,
                                s->w, s->h},
                               {255, 255, 255, 255},
                               false});
        SDL_FreeSurface(s);
    }
    director->runWithScene(gFrame.scene);
    director->mainLoop(1.0f / 60); // first frame: the scene starts, labels rasterise
}

// Argument 1: the whole frame; 0: the sprites alone (labels hidden), which isolates the cost of
// the scene graph walk from the cost of drawing text.
void showLabels(bool show) {
    for (engine::Label* label : gFrame.labels) {
        label->setVisible(show);
    }
}

void engineFrame(benchmark::State& state) {
    engine::Director* director = engine::Director::getInstance();
    showLabels(state.range(0) != 0);
    for (auto _ : state) {
        // Calls drawScene directly: mainLoop would skip the drawing, as nothing changes between
        // iterations.
        director->drawScene();
    }
    // The count of the last frame stands for all, since each iteration draws the same scene.
    state.counters["draw_calls"] =
        static_cast<double>(director->getRenderView()->getRenderer().getDrawCallCount());
    // The checks in main need the labels visible again: a hidden label would make the test of
    // unchanged labels meaningless.
    showLabels(true);
}

void bareSdlFrame(benchmark::State& state) {
    SDL_Renderer* sdl =
        engine::Director::getInstance()->getRenderView()->getRenderer().getSDLRenderer();
    // Argument 0 stops after the sprites, which come first in the list. This matches the hidden
    // labels in engineFrame.
    std::size_t draws = state.range(0) != 0 ? gFrame.bare.size() : kSprites;
    for (auto _ : state) {
        SDL_RenderSetClipRect(sdl, nullptr);
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (std::size_t i = 0; i < draws; ++i) {
            const BareDraw& d = gFrame.bare[i];
            // Colour and alpha modulation are stored in the texture, and 600 sprites with
            // differing opacity share four of them, so both are set again for each draw.
            SDL_SetTextureColorMod(d.texture, d.modulate.r, d.modulate.g, d.modulate.b);
            SDL_SetTextureAlphaMod(d.texture, d.modulate.a);
            SDL_RenderCopyEx(sdl, d.texture, nullptr, &d.destination, 0.0, nullptr,
                             d.flip ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        }
        SDL_RenderPresent(sdl);
    }
    state.counters["draw_calls"] = static_cast<double>(draws);
}

// The arguments become part of the names: main looks the times up as engineFrame/0 and
// engineFrame/1, so renaming a function means changing those strings too.
BENCHMARK(engineFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(bareSdlFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Keeps the per-iteration times for the ratio printed at the end.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // In the unit of the benchmark, here microseconds. If a name is reported more than
            // once, the last time replaces the earlier ones.
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "engine_bench: no SDL_ttf: %s\n", TTF_GetError());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    buildFrame();

    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    int status = 0;
    std::printf("\n");
    // A benchmark left out by a filter flag has no entry, and the lookup then yields 0. The tests
    // for values above 0 skip the ratio in that case and also avoid a division by zero.
    double spritesEngine = reporter.times["engineFrame/0"];
    double spritesBare = reporter.times["bareSdlFrame/0"];
    if (spritesEngine > 0 && spritesBare > 0) {
        std::printf("%d sprites alone: engine %.1f us, bare SDL %.1f us, ratio engine/bare %.3f\n",
                    kSprites, spritesEngine, spritesBare, spritesEngine / spritesBare);
    }
    double engine = reporter.times["engineFrame/1"];
    double bare = reporter.times["bareSdlFrame/1"];
    if (engine > 0 && bare > 0) {
        double ratio = engine / bare;
        std::printf("%d sprites + %d labels: engine %.1f us, bare SDL %.1f us, ratio "
                    "engine/bare %.3f (target <= 1.3) %s\n",
                    kSprites, kLabels, engine, bare, ratio, ratio <= 1.3 ? "OK" : "OVER");
        // The exit status collects one bit per kind of failure: 2 for the ratio, 4 for the label
        // checks, 8 for idle frames. A status of 6 means the ratio and a label check failed. 520
        // us against 400 us gives 1.3, which still passes.
        status |= ratio <= 1.3 ? 0 : 2;
    }

    // Unchanged labels: drawing the frame again rasterises no text.
    engine::Director* director = engine::Director::getInstance();
    // The counter covers all labels since the start, so each check compares two readings.
    std::uint64_t rasterised = engine::Label::getRasterizationCount();
    // drawScene makes sure these frames are really drawn; with mainLoop they could be skipped, and
    // a count of zero would prove nothing.
    for (int i = 0; i < 10; ++i) {
        director->drawScene();
    }
    std::uint64_t extra = engine::Label::getRasterizationCount() - rasterised;
    std::printf("10 frames with unchanged labels: %llu rasterisations %s\n",
                static_cast<unsigned long long>(extra), extra == 0 ? "OK" : "FAIL");
    status |= extra == 0 ? 0 : 4;

    // A changed label rasterises once, and only itself.
    gFrame.labels.front()->setString("変わった");
    // Read after the text is set and before the frame, so the check also expects the work to be
    // put off until the label is drawn.
    rasterised = engine::Label::getRasterizationCount();
    director->mainLoop(1.0f / 60);
    extra = engine::Label::getRasterizationCount() - rasterised;
    std::printf("one label changed: %llu rasterisation(s) %s\n",
                static_cast<unsigned long long>(extra), extra == 1 ? "OK" : "FAIL");
    status |= extra == 1 ? 0 : 4;

    // Nothing changed: the main loop ticks but draws nothing.
    director->mainLoop(1.0f / 60);
    // Read after one more tick, which takes up any change still pending from the label check, so
    // the 60 ticks below start from a settled scene.
    std::uint64_t drawn = director->getDrawnFrameCount();
    for (int i = 0; i < 60; ++i) {
        director->mainLoop(1.0f / 60);
    }
    std::uint64_t idleDrawn = director->getDrawnFrameCount() - drawn;
    std::printf("60 idle frames: %llu drawn %s\n", static_cast<unsigned long long>(idleDrawn),
                idleDrawn == 0 ? "OK" : "FAIL");
    status |= idleDrawn == 0 ? 0 : 8;

    // These have to go while their renderer is still alive, so this loop comes before the view is
    // released.
    for (SDL_Texture* t : gFrame.bareTextTextures) {
        SDL_DestroyTexture(t);
    }
    director->purge();
    director->setRenderView(nullptr);
    engine::FontLibrary::getInstance().closeFonts();
    TTF_Quit();
    benchmark::Shutdown();
    return status;
}
