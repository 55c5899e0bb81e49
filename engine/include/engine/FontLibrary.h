#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <unordered_set>

// SDL_ttf's font handle (declared by SDL_ttf.h as `typedef struct _TTF_Font TTF_Font`).
struct _TTF_Font;

namespace engine {

// Finds the font files labels draw with and keeps the opened fonts. Main thread only.
//
// A label's font name picks a font file only when it names one (".ttf", ".otf", ".ttc") that
// resolves through the search paths. Every other name, "" included, means the default face:
// the one set with setDefaultFace, else a font file under the resources' "font" folder
// ("default.*" first, else the first file that has kana and kanji), else the Japanese sans
// that fontconfig picks ("Noto Sans CJK JP" from fonts-noto-cjk on Debian).
class FontLibrary {
public:
    struct Face {
        std::string file;
        int index = 0; // face number inside a collection (.ttc)

        bool empty() const { return file.empty(); }
        bool operator==(const Face&) const = default;
    };

    static FontLibrary& getInstance();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The face used for `fontName`; empty when no usable font exists at all. A named file that
    // failed to open once is passed over for the default face.
    Face resolve(const std::string& fontName);
    // Overrides the default face; an empty face goes back to the lookup described above.
    void setDefaultFace(const Face& face);
    // The default face as resolved now (found again after setDefaultFace or closeFonts).
    Face getDefaultFace();

    // The face opened at `pixelSize` pixels per em (fractional sizes allowed), or null when
    // it cannot be opened. Owned by the library: valid until closeFonts() or until enough other
    // sizes have been opened to push it out of the cache, so use it right away.
    _TTF_Font* openFont(const Face& face, float pixelSize);

    // Closes every open font and forgets the resolved default (tests, resource root changes).
    void closeFonts();
    std::size_t getOpenFontCount() const { return fonts_.size(); }

private:
    FontLibrary() = default;
    ~FontLibrary();

    Face findDefaultFace() const;

    struct OpenFont {
        Face face;
        int ptsize = 0;
        unsigned int dpi = 0;
        _TTF_Font* font = nullptr; // owned
    };
    std::list<OpenFont> fonts_; // most recently used first
    Face overrideFace_;
    Face defaultFace_;
    std::string resolvedForRoot_; // the resource root defaultFace_ was found under
    std::unordered_set<std::string> unusableFiles_; // font files that failed to open
    bool defaultResolved_ = false;
    bool ttfReady_ = false;
};

} // namespace engine
