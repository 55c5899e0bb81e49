#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Node.h"
#include "engine/RefPtr.h"
#include "engine/Size.h"

namespace engine {

class Texture;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// Text in the system font (see FontLibrary), wrapped by the Unicode line-breaking rules.
//
// Layout happens in design units as soon as the text or style changes, so the content size is
// right straight away: with a box (width and height) it is the box; with a line width alone it
// is the widest wrapped line (never more than the line width) × the wrapped height; without
// either, the size of the text. "\n" always breaks a line.
// The picture is rasterised at the renderer's pixel scale, in the text colour (times the node's
// colour), the first time it is drawn, and kept until the text, the style, that colour or that
// scale changes; opacity only fades it. Drawing an untinted picture keeps the software
// renderer on its fast blending path. A picture larger than the renderer's textures allow is
// rasterised at a lower scale; text too large to stay readable that way is not drawn, and
// either is logged.
//
// Any bytes are safe as text: each invalid or cut-off UTF-8 sequence and each NUL is shown as
// U+FFFD, and getString() returns the text as shown.
class Label : public Node {
public:
    static Label* create();
    // fontName "" or any name that is not a font file means the default Japanese font.
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName,
                                       float fontSize, const Size& dimensions = Size{0, 0},
                                       TextHAlignment hAlign = TextHAlignment::LEFT,
                                       TextVAlignment vAlign = TextVAlignment::TOP);

    bool init() override;
    virtual bool initWithSystemFont(const std::string& text, const std::string& fontName,
                                    float fontSize, const Size& dimensions,
                                    TextHAlignment hAlign, TextVAlignment vAlign);

    virtual void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return textColor_; }

    void setSystemFontSize(float size);
    float getSystemFontSize() const { return fontSize_; }
    void setSystemFontName(const std::string& name);
    const std::string& getSystemFontName() const { return fontName_; }

    // A w × h box; h = 0 means as high as the text, w = 0 means no wrapping.
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return dimensions_; }
    // The line width; the height follows the text.
    void setWidth(float width) { setDimensions(width, 0); }
    float getWidth() const { return dimensions_.width; }
    void setHeight(float height) { setDimensions(dimensions_.width, height); }
    float getHeight() const { return dimensions_.height; }

    void setAlignment(TextHAlignment hAlign);
    void setAlignment(TextHAlignment hAlign, TextVAlignment vAlign);
    void setHorizontalAlignment(TextHAlignment hAlign) { setAlignment(hAlign); }
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    void setVerticalAlignment(TextVAlignment vAlign);
    TextVAlignment getVerticalAlignment() const { return vAlign_; }

    int getLineCount() const { return static_cast<int>(lines_.size()); }
    // The text of each laid-out line, without trailing spaces or newlines.
    std::vector<std::string> getLineStrings() const;
    // Widths of the laid-out lines in design units.
    std::vector<float> getLineWidths() const;
    // Distance between two baselines in design units.
    float getLineHeight() const { return lineHeight_; }

    void draw(Renderer& renderer, const Transform& nodeToWorld, uint8_t displayedOpacity) override;

    // The rasterised picture, or null before the first draw and for empty text.
    Texture* getTexture() const { return texture_.get(); }

    // Times any label has rasterised its picture since the process started (benchmarks,
    // cache tests).
    static std::uint64_t getRasterizationCount();
    // True when this label's picture would be rasterised again at the next draw.
    bool needsRasterization(float pixelScale) const;
    // The text colour times the node's colour: the colour the glyphs are rasterised in.
    Color3B getInkColor() const;

protected:
    Label() = default;
    ~Label() override;

private:
    struct LaidOutLine {
        std::size_t begin;
        std::size_t end;
        float width; // design units
    };

    // Breaks the text into lines and sets the content size.
    void layout();
    void rasterize(Renderer& renderer);
    void invalidate();

    std::string text_;
    std::string fontName_;
    float fontSize_ = 12.0f;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    Color4B textColor_{255, 255, 255, 255};

    std::vector<LaidOutLine> lines_;
    float lineHeight_ = 0.0f;
    float textHeight_ = 0.0f;

    RefPtr<Texture> texture_;
    float texturePixelScale_ = 0.0f;
    Color3B textureInk_;                    // the colour the picture was rasterised in
    std::uint64_t textureGeneration_ = 0; // the renderer the picture was made for
    bool textureValid_ = false;
};

} // namespace engine
