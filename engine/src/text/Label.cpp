#include "engine/Create.h"
#include "engine/Label.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_ttf.h>

#include "LineBreaker.h"
#include "Utf8.h"
#include "engine/FontLibrary.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace engine {

namespace {

std::uint64_t gRasterizations = 0;

// Larger textures than this are refused by many GPUs; taller text is rasterised at a lower scale.
constexpr int kMaxTexturePixels = 8192;
// Below this many pixels per em glyphs are unreadable specks, and the font renderer's cost no
// longer shrinks with the scale (100 000 characters on one line took seconds and gigabytes):
// such text is not drawn at all.
constexpr float kMinGlyphPixels = 4.0f;

// The longest side, in pixels, of a texture `renderer` accepts.
int maxTextureSide(const Renderer& renderer) {
    int side = kMaxTexturePixels;
    SDL_RendererInfo info{};
    if (renderer.getSDLRenderer() && SDL_GetRendererInfo(renderer.getSDLRenderer(), &info) == 0) {
        // 0 means the renderer sets no limit of its own.
        if (info.max_texture_width > 0) {
            side = std::min(side, info.max_texture_width);
        }
        if (info.max_texture_height > 0) {
            side = std::min(side, info.max_texture_height);
        }
    }
    return side;
}

int sizeUTF8(TTF_Font* font, std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    std::string copy(text);
    int w = 0;
    int h = 0;
    if (TTF_SizeUTF8(font, copy.c_str(), &w, &h) != 0) {
        return 0;
    }
    return w;
}

} // namespace

Label* Label::create() {
    return createWith(new Label(), [&](Label& label) { return label.init(); });
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName,
                                   float fontSize, const Size& dimensions, TextHAlignment hAlign,
                                   TextVAlignment vAlign) {
    return createWith(new Label(), [&](Label& label) {
        return label.initWithSystemFont(text, fontName, fontSize, dimensions, hAlign, vAlign);
    });
}

Label::~Label() = default;

bool Label::init() {
    return initWithSystemFont("", "", 12.0f, Size{0, 0}, TextHAlignment::LEFT, TextVAlignment::TOP);
}

bool Label::initWithSystemFont(const std::string& text, const std::string& fontName,
                               float fontSize, const Size& dimensions, TextHAlignment hAlign,
                               TextVAlignment vAlign) {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2{0.5f, 0.5f});
    text_ = utf8::isDrawable(text) ? text : utf8::toDrawable(text);
    fontName_ = fontName;
    fontSize_ = fontSize > 0.0f ? fontSize : 12.0f;
    dimensions_ = Size{std::max(0.0f, dimensions.width), std::max(0.0f, dimensions.height)};
    hAlign_ = hAlign;
    vAlign_ = vAlign;
    layout();
    return true;
}

void Label::setString(const std::string& text) {
    if (!utf8::isDrawable(text)) {
        setString(utf8::toDrawable(text));
        return;
    }
    if (text == text_) {
        return;
    }
    text_ = text;
    layout();
}

void Label::setTextColor(const Color4B& color) {
    if (color == textColor_) {
        return;
    }
    // A new colour means new glyphs (see draw); a new alpha only fades the picture.
    textColor_ = color;
    markDirty();
}

void Label::setSystemFontSize(float size) {
    if (size <= 0.0f || size == fontSize_) {
        return;
    }
    fontSize_ = size;
    layout();
}

void Label::setSystemFontName(const std::string& name) {
    if (name == fontName_) {
        return;
    }
    fontName_ = name;
    layout();
}

void Label::setDimensions(float width, float height) {
    Size d{std::max(0.0f, width), std::max(0.0f, height)};
    if (d == dimensions_) {
        return;
    }
    dimensions_ = d;
    layout();
}

void Label::setAlignment(TextHAlignment hAlign) {
    if (hAlign == hAlign_) {
        return;
    }
    hAlign_ = hAlign;
    invalidate();
}

void Label::setAlignment(TextHAlignment hAlign, TextVAlignment vAlign) {
    setAlignment(hAlign);
    setVerticalAlignment(vAlign);
}

void Label::setVerticalAlignment(TextVAlignment vAlign) {
    if (vAlign == vAlign_) {
        return;
    }
    vAlign_ = vAlign;
    invalidate();
}

std::vector<std::string> Label::getLineStrings() const {
    std::vector<std::string> out;
    out.reserve(lines_.size());
    for (const LaidOutLine& line : lines_) {
        out.push_back(text_.substr(line.begin, line.end - line.begin));
    }
    return out;
}

std::vector<float> Label::getLineWidths() const {
    std::vector<float> out;
    out.reserve(lines_.size());
    for (const LaidOutLine& line : lines_) {
        out.push_back(line.width);
    }
    return out;
}

std::uint64_t Label::getRasterizationCount() { return gRasterizations; }

bool Label::needsRasterization(float pixelScale) const {
    return !textureValid_ || pixelScale != texturePixelScale_ || getInkColor() != textureInk_;
}

Color3B Label::getInkColor() const {
    const Color3B& tint = getColor();
    return Color3B{static_cast<uint8_t>(textColor_.r * tint.r / 255),
                   static_cast<uint8_t>(textColor_.g * tint.g / 255),
                   static_cast<uint8_t>(textColor_.b * tint.b / 255)};
}

void Label::invalidate() {
    textureValid_ = false;
    markDirty();
}

void Label::layout() {
    lines_.clear();
    lineHeight_ = 0.0f;
    textHeight_ = 0.0f;
    FontLibrary& fonts = FontLibrary::getInstance();
    TTF_Font* font = fonts.openFont(fonts.resolve(fontName_), fontSize_);
    if (!font) {
        // A named font file that does not open: the default face instead.
        font = fonts.openFont(fonts.resolve(fontName_), fontSize_);
    }
    float maxWidth = 0.0f;
    if (font) {
        lineHeight_ = static_cast<float>(TTF_FontLineSkip(font));
        auto measure = [font](std::string_view piece) {
            return static_cast<float>(sizeUTF8(font, piece));
        };
        auto advance = [font](char32_t c) {
            int minX = 0, maxX = 0, minY = 0, maxY = 0, step = 0;
            TTF_GlyphMetrics32(font, static_cast<Uint32>(c), &minX, &maxX, &minY, &maxY, &step);
            return static_cast<float>(step);
        };
        for (const LineBreaker::Line& l :
             LineBreaker::breakLines(text_, dimensions_.width, measure, advance)) {
            float w = measure(std::string_view(text_).substr(l.begin, l.end - l.begin));
            lines_.push_back(LaidOutLine{l.begin, l.end, w});
            maxWidth = std::max(maxWidth, w);
        }
        textHeight_ = lineHeight_ * static_cast<float>(lines_.size());
    }
    // A box keeps its size; a line width alone is a limit, so a short message gets a narrow
    // label (and a chat bubble around it stays small).
    float width = std::ceil(maxWidth);
    if (dimensions_.width > 0.0f) {
        width = dimensions_.height > 0.0f ? dimensions_.width : std::min(dimensions_.width, width);
    }
    float height = dimensions_.height > 0.0f ? dimensions_.height : std::ceil(textHeight_);
    setContentSize(Size{width, height});
    invalidate();
}

void Label::rasterize(Renderer& renderer) {
    ++gRasterizations;
    texture_.reset();
    textureValid_ = true;
    textureGeneration_ = renderer.getGeneration();
    float scale = renderer.getPixelScale() > 0.0f ? renderer.getPixelScale() : 1.0f;
    texturePixelScale_ = scale;
    textureInk_ = getInkColor();

    const Size& size = getContentSize();
    if (lines_.empty() || size.width <= 0.0f || size.height <= 0.0f) {
        return;
    }
    // Very tall text (a long story) gets fewer pixels per unit rather than a texture the
    // renderer refuses.
    const float side = static_cast<float>(maxTextureSide(renderer));
    const float largest = std::max(size.width, size.height);
    const float rasterScale = std::min(scale, side / largest);
    if (rasterScale < scale) {
        if (fontSize_ * rasterScale < kMinGlyphPixels) {
            log("label: %.0f x %.0f units of text cannot fit a texture of %.0f pixels; not drawn",
                static_cast<double>(size.width), static_cast<double>(size.height), static_cast<double>(side));
            return;
        }
        log("label: %.0f x %.0f units of text drawn at %.2f pixels per unit to fit a texture of %.0f pixels",
            static_cast<double>(size.width), static_cast<double>(size.height), static_cast<double>(rasterScale),
            static_cast<double>(side));
    }
    int pixelsWide = std::max(1, static_cast<int>(std::ceil(size.width * rasterScale)));
    int pixelsHigh = std::max(1, static_cast<int>(std::ceil(size.height * rasterScale)));

    FontLibrary& fonts = FontLibrary::getInstance();
    TTF_Font* font = fonts.openFont(fonts.resolve(fontName_), fontSize_ * rasterScale);
    if (!font) {
        font = fonts.openFont(fonts.resolve(fontName_), fontSize_ * rasterScale);
    }
    if (!font) {
        return;
    }
    SDL_Surface* canvas =
        SDL_CreateRGBSurfaceWithFormat(0, pixelsWide, pixelsHigh, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!canvas) {
        log("label: cannot make a %dx%d surface: %s", pixelsWide, pixelsHigh, SDL_GetError());
        return;
    }
    // Transparent ink: glyphs are drawn in the ink colour and blended in, so their edges keep
    // full colour and only their alpha fades.
    const SDL_Color ink{textureInk_.r, textureInk_.g, textureInk_.b, 255};
    SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, ink.r, ink.g, ink.b, 0));

    float top = 0.0f; // design units below the box's top edge
    switch (vAlign_) {
    case TextVAlignment::TOP: break;
    case TextVAlignment::CENTER: top = (size.height - textHeight_) / 2; break;
    case TextVAlignment::BOTTOM: top = size.height - textHeight_; break;
    }
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const LaidOutLine& line = lines_[i];
        if (line.end == line.begin) {
            continue;
        }
        std::string piece = text_.substr(line.begin, line.end - line.begin);
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, piece.c_str(), ink);
        if (!glyphs) {
            continue;
        }
        int x = 0;
        switch (hAlign_) {
        case TextHAlignment::LEFT: break;
        case TextHAlignment::CENTER: x = (pixelsWide - glyphs->w) / 2; break;
        case TextHAlignment::RIGHT: x = pixelsWide - glyphs->w; break;
        }
        float lineTop = top + lineHeight_ * static_cast<float>(i);
        int y = static_cast<int>(std::lround(lineTop * rasterScale));
        SDL_Rect at{x, y, glyphs->w, glyphs->h};
        SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(glyphs, nullptr, canvas, &at);
        SDL_FreeSurface(glyphs);
    }
    texture_ = Texture::createWithSurface(canvas, rasterScale);
    SDL_FreeSurface(canvas);
}

void Label::draw(Renderer& renderer, const Transform& nodeToWorld, uint8_t displayedOpacity) {
    // A picture made for a renderer that has since been replaced cannot be drawn.
    if (needsRasterization(renderer.getPixelScale()) ||
        textureGeneration_ != renderer.getGeneration()) {
        rasterize(renderer);
    }
    if (!texture_ || displayedOpacity == 0 || textColor_.a == 0) {
        return;
    }
    const Texture& tex = *texture_;
    Size drawn = tex.getContentSize();
    const Size& size = getContentSize();
    // The picture hangs from the top of the content box.
    Rect local{0, size.height - drawn.height, drawn.width, drawn.height};
    // The colour is in the picture already: only the alpha modulates.
    Color4B modulate{255, 255, 255, static_cast<uint8_t>(textColor_.a * displayedOpacity / 255)};
    renderer.drawTexture(tex,
                         Rect{0, 0, static_cast<float>(tex.getPixelsWide()),
                              static_cast<float>(tex.getPixelsHigh())},
                         nodeToWorld.apply(local), isFlippedX(), modulate);
}

} // namespace engine
