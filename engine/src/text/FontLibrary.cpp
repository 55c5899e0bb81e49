/*
 * Turns a font name into a font file and face index, and hands out opened SDL_ttf fonts for a face
 * at a pixel size. A caller passes the result of resolve() to openFont(); when that returns null
 * for a named file, resolving the same name again yields the default face, because the failed file
 * is remembered. The default is an explicitly set face, else a Japanese-capable file in the
 * resource root's font directory, else fontconfig's match. Opened fonts stay owned here, in a list
 * ordered by most recent use.
 */
#include "engine/FontLibrary.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

// More sizes than any screen uses at once; old ones are closed beyond this.
constexpr std::size_t kMaxOpenFonts = 24;

bool hasFontExtension(const std::string& name) {
    std::string ext = fs::path(name).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}

// A font under Resources/font replaces the system font only if it can actually show Japanese.
bool coversJapanese(const std::string& file) {
    // Needs SDL_ttf to be running, which getDefaultFace() ensures before it starts the search.
    // This opens face 0 of a collection, the same index findDefaultFace() returns.
    TTF_Font* font = TTF_OpenFont(file.c_str(), 16);
    if (!font) {
        return false;
    }
    bool ok = TTF_GlyphIsProvided32(font, U'あ') && TTF_GlyphIsProvided32(font, U'ア') &&
              TTF_GlyphIsProvided32(font, U'漢') && TTF_GlyphIsProvided32(font, U'。');
    TTF_CloseFont(font);
    return ok;
}

FontLibrary::Face fontconfigJapaneseSans() {
    FontLibrary::Face face;
    if (!FcInit()) {
        return face;
    }
    // Fontconfig returns its closest match, so a different family can come back when this one is
    // not installed.
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Noto Sans CJK JP:lang=ja"));
    if (!pattern) {
        FcFini();
        return face;
    }
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
            // The string belongs to the match pattern, so it is copied before the pattern is
            // destroyed.
            face.file = reinterpret_cast<const char*>(file);
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) {
                face.index = index;
            }
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    // The lookup is done once; fontconfig's configuration is not needed again until the next.
    FcFini();
    return face;
}

} // namespace

FontLibrary& FontLibrary::getInstance() {
    static FontLibrary instance;
    return instance;
}

FontLibrary::~FontLibrary() {
    // Fonts have to be closed while SDL_ttf is still running, hence before TTF_Quit.
    closeFonts();
    if (ttfReady_) {
        TTF_Quit();
    }
}

// The name is looked up as given, then under "font/" only if that found nothing. Names without a
// font extension, missing files and files that failed to open all end at the default face.
FontLibrary::Face FontLibrary::resolve(const std::string& fontName) {
    if (!fontName.empty() && hasFontExtension(fontName)) {
        std::string path = FileUtils::getInstance().fullPathForFilename(fontName);
        if (path.empty()) {
            path = FileUtils::getInstance().fullPathForFilename("font/" + fontName);
        }
        if (!path.empty() && !unusableFiles_.count(path)) {
            return Face{path, 0};
        }
    }
    return getDefaultFace();
}

void FontLibrary::setDefaultFace(const Face& face) {
    overrideFace_ = face;
    defaultResolved_ = false;
}

FontLibrary::Face FontLibrary::getDefaultFace() {
    if (!overrideFace_.empty()) {
        return overrideFace_;
    }
    // A new resource root may bring its own font.
    if (defaultResolved_ && resolvedForRoot_ != FileUtils::getInstance().getResourceRoot()) {
        defaultResolved_ = false;
    }
    if (!defaultResolved_) {
        resolvedForRoot_ = FileUtils::getInstance().getResourceRoot();
        if (!ttfReady_) {
            ttfReady_ = TTF_Init() == 0;
        }
        defaultFace_ = ttfReady_ ? findDefaultFace() : Face{};
        // An empty result is cached too, so a failed search is neither repeated nor logged again
        // until the root changes or the cache is reset.
        defaultResolved_ = true;
        if (defaultFace_.empty()) {
            log("font: no Japanese font found (install fonts-noto-cjk)");
        }
    }
    return defaultFace_;
}

FontLibrary::Face FontLibrary::findDefaultFace() const {
    const std::string& root = FileUtils::getInstance().getResourceRoot();
    if (!root.empty()) {
        std::error_code ec;
        fs::path dir = fs::path(root) / "font";
        std::vector<std::string> files;
        // A missing directory sets ec instead of throwing, and the loop then finds no files.
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->is_regular_file(ec) && hasFontExtension(it->path().string())) {
                files.push_back(it->path().string());
            }
        }
        // Directory order is unspecified; sorting makes the choice repeatable.
        std::sort(files.begin(), files.end());
        // "default.*" wins over alphabetical order.
        std::stable_partition(files.begin(), files.end(), [](const std::string& f) {
            return fs::path(f).stem() == "default";
        });
        for (const std::string& f : files) {
            if (coversJapanese(f)) {
                return Face{f, 0};
            }
            log("font: %s has no Japanese glyphs, not used", f.c_str());
        }
    }
    return fontconfigJapaneseSans();
}

_TTF_Font* FontLibrary::openFont(const Face& face, float pixelSize) {
    // Written as a negated comparison so that NaN is rejected along with zero and negative sizes.
    if (face.empty() || !(pixelSize > 0.0f)) {
        return nullptr;
    }
    // A named file or an override face gets here without getDefaultFace() having started SDL_ttf.
    if (!ttfReady_) {
        ttfReady_ = TTF_Init() == 0;
        if (!ttfReady_) {
            log("font: TTF_Init failed: %s", TTF_GetError());
            return nullptr;
        }
    }
    // SDL_ttf takes whole points; the DPI carries the fraction (pixels = points × dpi / 72).
    int ptsize = std::max(1, static_cast<int>(std::lround(pixelSize)));
    // For 18.4 pixels, ptsize is 18 and 72 × 18.4 / 18 = 73.6 rounds to 74 dpi, giving 18.5
    // pixels. Sizes that round to the same pair share one opened font.
    auto dpi = static_cast<unsigned int>(std::max(1L, std::lround(72.0 * static_cast<double>(pixelSize) / ptsize)));
    for (auto it = fonts_.begin(); it != fonts_.end(); ++it) {
        if (it->face == face && it->ptsize == ptsize && it->dpi == dpi) {
            // Moving a hit to the front keeps the least recently used font at the back, where
            // eviction takes it.
            fonts_.splice(fonts_.begin(), fonts_, it);
            return fonts_.front().font;
        }
    }
    if (unusableFiles_.count(face.file)) {
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFontIndexDPI(face.file.c_str(), ptsize, face.index, dpi, dpi);
    if (!font) {
        // Said once: resolve() passes over this file from now on.
        log("font: cannot open %s: %s", face.file.c_str(), TTF_GetError());
        unusableFiles_.insert(face.file);
        return nullptr;
    }
    // Light hinting with subpixel placement keeps widths proportional to the size, so a line
    // measured in design units still fits when rasterised at another scale.
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT_SUBPIXEL);
    fonts_.push_front(OpenFont{face, ptsize, dpi, font});
    while (fonts_.size() > kMaxOpenFonts) {
        // Pointers returned earlier for this font dangle from here on, so callers should fetch a
        // font again rather than keep it.
        TTF_CloseFont(fonts_.back().font);
        fonts_.pop_back();
    }
    return font;
}

// Invalidates every font pointer handed out. Files that failed before get another try and the
// default is searched for anew, while an override face stays set and SDL_ttf keeps running.
void FontLibrary::closeFonts() {
    for (OpenFont& f : fonts_) {
        TTF_CloseFont(f.font);
    }
    fonts_.clear();
    unusableFiles_.clear();
    defaultResolved_ = false;
    defaultFace_ = {};
}

} // namespace engine
