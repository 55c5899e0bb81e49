// A 60-row chat scrolling, drawn two ways in one run: through the engine (a scroll view of
// rows made of an icon, a tail, a nine-slice bubble and a wrapped label) and as the bare SDL
// calls a hand-written program would make for the rows on screen, with the same textures. Each
// frame moves the chat on, so every frame is drawn.
//
//   build/bench/chat_bench [--gl] [google benchmark flags]
//
// --gl draws into a real window with the accelerated renderer (needs a display); without it the
// software renderer draws offscreen. CPU times are the main thread's.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include "engine/AppIdentity.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FontLibrary.h"
#include "engine/Label.h"
#include "engine/RenderView.h"
#include "engine/Renderer.h"
#include "engine/Scale9Sprite.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/StringUtils.h"
#include "engine/Texture.h"

namespace {

constexpr float kWidth = 640;
constexpr float kHeight = 1136;
constexpr float kViewBottom = 100;
constexpr float kViewHeight = 900;
constexpr int kRows = 60;
constexpr float kGap = 20;
constexpr float kPadding = 20;
constexpr float kIcon = 70;
constexpr float kStep = 9; // units scrolled per frame

const char* const kTexts[] = {
    "昨日の夜、誰が最後に部屋を出たの？",
    "レシートの時間がおかしい。駅前のコンビニは二十二時に閉まるはず。",
    "ちょっと待って、それって本当？",
    "犯人はこの中にいる。",
    "わたしは八時には家に帰っていたよ。証人もいる。",
};

// One textured quad of a row, in the row's own coordinates (origin bottom-left).
struct Piece {
    // Borrowed from the sprite or label that shows it, so the scene must outlive the rows.
    const engine::Texture* texture;
    // In texture pixels with y running down, unlike `local`, whose y runs up.
    SDL_Rect source;
    engine::Rect local;
};

struct Row {
    float y = 0; // bottom edge in the content
    float height = 0;
    std::vector<Piece> pieces;
};

struct Chat {
    engine::ScrollView* view = nullptr; // owned by the scene
    std::vector<engine::Label*> labels; // owned by the scene
    std::vector<Row> rows;              // the bare program's layout
    float contentHeight = 0;
    float offset = 0; // how far the content is scrolled up from its top
    float direction = 1;
};

// Filled once by buildChat and shared by both benchmarks. Each resets offset and direction before
// its loop, so both scroll the same path from the top.
Chat gChat;

// The nine pieces of a bubble with the image's middle third stretched (the engine's default).
void addBubble(Row& row, const engine::Texture* texture, engine::Rect box) {
    const int w = texture->getPixelsWide();
    const int h = texture->getPixelsHigh();
    // The middle third takes what the division leaves over: a width of 100 is cut at 0, 33, 67 and
    // 100. The corners keep their size, one unit to a source pixel, and only the middle parts
    // stretch.
    const int sx[4] = {0, w / 3, w - w / 3, w};
    const int sy[4] = {0, h / 3, h - h / 3, h};
    const float cw = static_cast<float>(w / 3);
    const float ch = static_cast<float>(h / 3);
    const float dx[4] = {box.getMinX(), box.getMinX() + cw, box.getMaxX() - cw, box.getMaxX()};
    // Image rows run downwards, design units upwards.
    const float dy[4] = {box.getMaxY(), box.getMaxY() - ch, box.getMinY() + ch, box.getMinY()};
    // The entries of dy fall as r grows, so a piece's bottom is dy[r + 1] and its height dy[r] -
    // dy[r + 1]. For a 30 pixel high image in a box from 0 to 60, dy is 60, 50, 10, 0 and the top
    // row spans 50 to 60.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            row.pieces.push_back({texture,
                                  {sx[c], sy[r], sx[c + 1] - sx[c], sy[r + 1] - sy[r]},
                                  {dx[c], dy[r + 1], dx[c + 1] - dx[c], dy[r] - dy[r + 1]}});
        }
    }
}

// Builds the engine's scene first, then reads the laid-out boxes and textures back to make the
// bare program's rows, so both draw the same layout. Gives false when the view, a picture or a
// label's texture cannot be had.
bool buildChat(bool gl) {
    engine::Director* director = engine::Director::getInstance();
    auto view = gl ? engine::RenderView::createWindow("chat_bench", static_cast<int>(kWidth),
                                                      static_cast<int>(kHeight))
                   : engine::RenderView::createHeadless("chat_bench", static_cast<int>(kWidth),
                                                        static_cast<int>(kHeight));
    if (!view) {
        return false;
    }
    view->setDesignResolutionSize(kWidth, kHeight, engine::ResolutionPolicy::ShowAll);
    director->setRenderView(std::move(view));

    engine::Scene* scene = engine::Scene::create();
    gChat.view = engine::ScrollView::create();
    gChat.view->setContentSize(engine::Size{kWidth, kViewHeight});
    gChat.view->setPosition(0, kViewBottom);
    gChat.view->setScrollBarEnabled(false);
    scene->addChild(gChat.view);
    engine::Node* feed = engine::Node::create();
    gChat.view->addChild(feed);

    // Rows are stacked from the top down, which needs the total height, so each is remembered here
    // and placed once all are measured.
    struct Built {
        engine::Node* row;
        engine::Label* label;
        float height;
        bool player;
    };
    std::vector<Built> built;
    for (int i = 0; i < kRows; ++i) {
        // Every third row (2, 5, 8 and so on) is the player's, with a green bubble on the right:
        // 20 of the 60.
        const bool player = i % 3 == 2;
        engine::Node* row = engine::Node::create();
        auto* label = engine::Label::createWithSystemFont(kTexts[i % 5], "", 26);
        // The wrap width must be set before the size is read below, as the number of lines decides
        // the height of the bubble and the row.
        label->setWidth(300);
        label->setTextColor({20, 20, 20, 255});
        label->setAnchorPoint({0, 0});
        const engine::Size text = label->getContentSize();
        // A row is never lower than its icon: text 20 high gives 60, raised to 70, while text 90
        // high gives 130.
        const float height = std::max(kIcon, text.height + 2 * kPadding);
        row->setContentSize(engine::Size{kWidth, height});
        auto* bubble = engine::Scale9Sprite::create(player ? "image/play/hukidashi_green01.png"
                                                           : "image/play/hukidashi_white01.png");
        auto* tail = engine::Sprite::create(player ? "image/play/hukidashi_green02.png"
                                                   : "image/play/hukidashi_white02.png");
        auto* icon = engine::Sprite::create(engine::format("image/icon/icon_%d.png", i % 6));
        if (!bubble || !tail || !icon) {
            std::fprintf(stderr, "chat_bench: the chat pictures are missing\n");
            return false;
        }
        const engine::Size bubbleSize{text.width + 2 * kPadding, height};
        bubble->setContentSize(bubbleSize);
        bubble->setAnchorPoint({0, 0});
        // The player's bubble ends 110 units from the right edge, at x = 530, and grows leftwards
        // with its text; the others start at 110 and grow rightwards.
        const float bubbleX = player ? kWidth - 110 - bubbleSize.width : 110;
        bubble->setPosition(bubbleX, 0);
        label->setPosition(kPadding, kPadding);
        // The label hangs under the bubble, not the row, so the walk over a row's children below
        // does not meet it and its quad is added separately.
        bubble->addChild(label);
        // One factor for both axes, taken from the width: a 140 unit wide icon is scaled by 0.5,
        // and its height keeps the proportion.
        icon->setScale(kIcon / icon->getContentSize().width);
        icon->setPosition(player ? kWidth - 45 : 45, height - kIcon / 2);
        tail->setPosition(player ? kWidth - 80 : 80, height - tail->getContentSize().height / 2);
        row->addChild(icon);
        row->addChild(tail);
        row->addChild(bubble);
        feed->addChild(row);
        built.push_back({row, label, height, player});
        gChat.labels.push_back(label);
    }
    // One gap above the first row and one after each row, so 60 rows add 61 gaps, or 1220 units,
    // to their heights.
    float content = kGap;
    for (const Built& b : built) {
        content += b.height + kGap;
    }
    gChat.contentHeight = content;
    feed->setContentSize(engine::Size{kWidth, content});
    gChat.view->setInnerContainerSize(engine::Size{kWidth, content});
    // Works downwards, as y grows upwards. With two rows of 70 and 130 the content is 260 and top
    // starts at 240: the first row sits at 170, the second at 20, which leaves the last gap at the
    // bottom.
    float top = content - kGap;
    for (const Built& b : built) {
        b.row->setPosition(0, top - b.height);
        top -= b.height + kGap;
    }
    gChat.view->jumpToTop();
    director->runWithScene(scene);
    director->mainLoop(1.0f / 60); // the scene starts
    // Every label rasterises once, so both programs draw the same textures from here on.
    for (int i = 0; i < kRows; ++i) {
        // An inner y of 0 shows the end of the chat. Each pass moves it a sixtieth of the scroll
        // range towards the beginning, which jumpToTop and the first frame have already shown.
        gChat.view->setInnerContainerPosition(
            engine::Vec2{0, -(content - kViewHeight) * static_cast<float>(i) / kRows});
        director->drawScene();
    }

    for (const Built& b : built) {
        Row row;
        row.y = b.row->getPositionY();
        row.height = b.height;
        // The row's children become pieces first and the text last, so the bare program draws the
        // text over its bubble.
        for (engine::Node* child : b.row->getChildren()) {
            const engine::Rect box = child->getBoundingBox();
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) {
                const engine::Texture* t = sprite->getTexture();
                row.pieces.push_back({t, {0, 0, t->getPixelsWide(), t->getPixelsHigh()}, box});
            } else if (auto* bubble = dynamic_cast<engine::Scale9Sprite*>(child)) {
                addBubble(row, bubble->getTexture(), box);
            }
        }
        // The texture is there only once the label has been drawn, which is why the whole chat is
        // scrolled through before this loop.
        const engine::Texture* text = b.label->getTexture();
        if (!text) {
            std::fprintf(stderr, "chat_bench: a label did not rasterise\n");
            return false;
        }
        // The label's position is relative to the bubble, so the bubble's corner is added to get
        // coordinates in the row. The source rectangle is in pixels, the drawn size in design
        // units.
        const engine::Rect bubbleBox = b.label->getParent()->getBoundingBox();
        const engine::Size size = text->getContentSize();
        row.pieces.push_back({text,
                              {0, 0, text->getPixelsWide(), text->getPixelsHigh()},
                              {bubbleBox.getMinX() + kPadding, bubbleBox.getMinY() + kPadding,
                               size.width, size.height}});
        gChat.rows.push_back(std::move(row));
    }
    return true;
}

// Scrolls on by one step, back and forth over the whole chat.
void nextOffset() {
    // The chat has to be taller than the view: std::clamp below needs an upper bound that is not
    // less than 0.
    const float range = gChat.contentHeight - kViewHeight;
    gChat.offset += kStep * gChat.direction;
    // Turns round at either end without overshooting: with a range of 4000, 3996 + 9 = 4005
    // becomes 4000, and the next frame goes to 3991.
    if (gChat.offset > range || gChat.offset < 0) {
        gChat.direction = -gChat.direction;
        gChat.offset = std::clamp(gChat.offset, 0.0f, range);
    }
}

void engineChat(benchmark::State& state) {
    engine::Director* director = engine::Director::getInstance();
    engine::Renderer& renderer = director->getRenderView()->getRenderer();
    gChat.offset = 0;
    gChat.direction = 1;
    long draws = 0;
    for (auto _ : state) {
        // The step is taken inside the timed loop here and in bareChat, so its small cost falls on
        // both sides alike. With a content of 5000, offset 0 puts the container at 900 - 5000 =
        // -4100, the top of the chat, and offset 4100 puts it at 0, the end.
        nextOffset();
        gChat.view->setInnerContainerPosition(
            engine::Vec2{0, kViewHeight - gChat.contentHeight + gChat.offset});
        director->drawScene();
        draws += renderer.getDrawCallCount();
    }
    // An average, because the number of rows in view changes as the chat scrolls.
    state.counters["draws_per_frame"] =
        static_cast<double>(draws) / static_cast<double>(state.iterations());
}

// Borrows the engine's SDL renderer, viewport and textures but none of its scene graph. What
// engineChat costs beyond this is the price of the engine.
void bareChat(benchmark::State& state) {
    engine::Director* director = engine::Director::getInstance();
    engine::Renderer& renderer = director->getRenderView()->getRenderer();
    SDL_Renderer* sdl = renderer.getSDLRenderer();
    // Read once: the loop relies on the output size staying the same while it runs.
    const engine::Renderer::Viewport port = renderer.getViewport();
    auto toPixels = [&port](float x, float y, float w, float h) {
        // Design units (y up) to output pixels (y down), as the engine maps them.
        const float left = port.offsetX + x * port.scale;
        const float top = port.offsetY + (port.designHeight - (y + h)) * port.scale;
        // Rounds the edges rather than the size, so the pieces of a bubble that share an edge meet
        // without a gap or overlap. At scale 1.5 and no offset, x = 1 and w = 1 run from 1.5 to 3,
        // giving pixels 2 to 3, and the next piece starts at 3.
        const int l = static_cast<int>(std::lround(left));
        const int t = static_cast<int>(std::lround(top));
        return SDL_Rect{l, t, static_cast<int>(std::lround(left + w * port.scale)) - l,
                        static_cast<int>(std::lround(top + h * port.scale)) - t};
    };
    const SDL_Rect clip = toPixels(0, kViewBottom, kWidth, kViewHeight);
    gChat.offset = 0;
    gChat.direction = 1;
    long draws = 0;
    for (auto _ : state) {
        nextOffset();
        SDL_RenderSetClipRect(sdl, nullptr);
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        SDL_RenderSetClipRect(sdl, &clip);
        // The content's bottom in the world: the view's top less the content, plus the scroll.
        const float base = kViewBottom + kViewHeight - gChat.contentHeight + gChat.offset;
        for (const Row& row : gChat.rows) {
            const float bottom = base + row.y;
            // Skips rows wholly above y = 1000 or wholly below y = 100. A row that crosses an edge
            // is drawn in full and cut by the clip rectangle.
            if (bottom > kViewBottom + kViewHeight || bottom + row.height < kViewBottom) {
                continue;
            }
            for (const Piece& p : row.pieces) {
                const SDL_Rect dst =
                    toPixels(p.local.getMinX(), bottom + p.local.getMinY(), p.local.size.width,
                             p.local.size.height);
                SDL_RenderCopy(sdl, p.texture->getSDLTexture(), &p.source, &dst);
                ++draws;
            }
        }
        director->getRenderView()->present();
    }
    state.counters["draws_per_frame"] =
        static_cast<double>(draws) / static_cast<double>(state.iterations());
}

// The minimum time set here takes precedence over the --benchmark_min_time flag.
BENCHMARK(engineChat)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(bareChat)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

} // namespace

int main(int argc, char** argv) {
    bool gl = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        // Our own flag is taken out wherever it stands; google benchmark gets the remaining
        // arguments.
        if (std::strcmp(argv[i], "--gl") == 0) {
            gl = true;
        } else {
            args.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(args.size());
    if (!gl) {
        // Must be set before SDL_Init chooses the driver. With --gl the choice is left to SDL, so
        // that a real window can open.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    }
    // SDL_ttf reports through SDL's own error string, so SDL_GetError covers both calls.
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "chat_bench: SDL could not start: %s\n", SDL_GetError());
        return 1;
    }
    // Comes before buildChat, which names its pictures by relative paths.
    engine::FileUtils::getInstance().setResourceRoot(TM_RESOURCES_DIR);
    benchmark::Initialize(&count, args.data());
    if (!buildChat(gl)) {
        std::fprintf(stderr, "chat_bench: no %s view\n", gl ? "window" : "offscreen");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    engine::Director* director = engine::Director::getInstance();
    // Taken down from the users to what they use: director, view and fonts, then the libraries.
    // Fonts have to be closed before TTF_Quit.
    director->purge();
    director->setRenderView(nullptr);
    engine::FontLibrary::getInstance().closeFonts();
    TTF_Quit();
    SDL_Quit();
    benchmark::Shutdown();
    return 0;
}
