/*
 * Loads picture files into textures and keeps one for each resolved path, so later requests share
 * it. addImage resolves the path, looks in the cache, checks the header, then decodes and uploads;
 * decodePicture checks and decodes bytes already in memory and stores nothing in the cache. Both
 * use refusePicture, which reads a PNG's size without decoding it. A path that cannot be found,
 * opened, accepted or decoded is logged once, until removeAllTextures forgets it.
 */
#include "engine/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <iterator>
#include <limits>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

namespace engine {

namespace {

// The PNG signature, then the IHDR chunk's length and type; its width and height follow.
constexpr unsigned char kPngStart[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
// The 16 bytes above, then four for the width and four for the height.
constexpr std::size_t kPngHeaderBytes = 24;

// The bytes 0, 0, 1, 0 give 256. Each is widened before its shift, since a high first byte would
// not fit a signed int.
std::uint32_t bigEndian(const unsigned char* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
           std::uint32_t{bytes[3]};
}

} // namespace

// Returns the reason for refusing a picture, or an empty string to let it through. A maxBytes of 0
// switches off the file size limit.
std::string TextureCache::refusePicture(const unsigned char* head, std::size_t headBytes, std::size_t fileBytes,
                                        const PictureLimits& limits) {
    if (limits.maxBytes != 0 && fileBytes > limits.maxBytes) {
        return "file of " + std::to_string(fileBytes) + " bytes, more than " + std::to_string(limits.maxBytes);
    }
    // Without 16 bytes and the PNG signature there is no size to read here, so the decoder is left
    // to judge the data.
    if (headBytes < sizeof kPngStart || !std::equal(std::begin(kPngStart), std::begin(kPngStart) + 8, head)) {
        return {};
    }
    // The first chunk must be an IHDR of 13 bytes, or the offsets 16 and 20 below would not hold
    // the width and height.
    if (headBytes < kPngHeaderBytes || !std::equal(std::begin(kPngStart), std::end(kPngStart), head)) {
        return "PNG without a header";
    }
    const std::uint32_t width = bigEndian(head + 16);
    const std::uint32_t height = bigEndian(head + 20);
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width == 0 || height == 0) {
        return "picture of " + size;
    }
    const auto maxSide = static_cast<std::uint32_t>(limits.maxSide);
    if (width > maxSide || height > maxSide) {
        return "picture of " + size + ", a side over " + std::to_string(limits.maxSide);
    }
    // Multiplied in 64 bits: 65536 by 65536 is 4294967296, which would wrap to 0 in 32.
    if (std::int64_t{width} * std::int64_t{height} > limits.maxPixels) {
        return "picture of " + size + ", more than " + std::to_string(limits.maxPixels) + " pixels";
    }
    return {};
}

Texture* TextureCache::decodePicture(const std::string& bytes, const PictureLimits& limits, const std::string& name) {
    std::string refusal = refusePicture(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                        bytes.size(), limits);
    if (!refusal.empty()) {
        log("picture %s refused: %s", name.c_str(), refusal.c_str());
        return nullptr;
    }
    // The stream takes its length as an int, so a longer buffer cannot be passed on.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return nullptr;
    }
    // The stream reads the string's own memory without copying it, so the bytes must stay in place
    // until decoding is done.
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!stream) {
        return nullptr;
    }
    SDL_Surface* surface = IMG_Load_RW(stream, 1);
    if (!surface) {
        log("picture %s cannot be decoded: %s", name.c_str(), IMG_GetError());
        return nullptr;
    }
    Texture* texture = Texture::createWithSurface(surface);
    SDL_FreeSurface(surface);
    return texture;
}

TextureCache* TextureCache::getInstance() {
    static TextureCache* instance = new TextureCache();
    return instance;
}

Texture* TextureCache::addImage(const std::string& path) {
    if (path.empty()) {
        return nullptr;
    }
    // The full path is the key, so different names that resolve to one file share a texture.
    std::string fullPath = FileUtils::getInstance().fullPathForFilename(path);
    if (fullPath.empty()) {
        // The insert succeeds only the first time, which keeps a picture asked for every frame
        // from filling the log.
        if (reportedMissing_.insert(path).second) {
            log("TextureCache: image not found: %s", path.c_str());
        }
        return nullptr;
    }
    auto found = textures_.find(fullPath);
    if (found != textures_.end()) {
        // A texture made by a renderer that has gone since is of no use: load it again.
        if (Renderer::isLiveGeneration(found->second->getRendererGeneration())) {
            return found->second.get();
        }
        textures_.erase(found);
    }
    if (!Renderer::current()) {
        log("TextureCache: no renderer to load %s", path.c_str());
        return nullptr;
    }
    SDL_RWops* stream = SDL_RWFromFile(fullPath.c_str(), "rb");
    if (!stream) {
        if (reportedMissing_.insert(path).second) {
            log("TextureCache: cannot open %s: %s", path.c_str(), SDL_GetError());
        }
        return nullptr;
    }
    // The size is read from the header first: a picture too large is never decoded.
    unsigned char head[kPngHeaderBytes] = {};
    const std::size_t headBytes = SDL_RWread(stream, head, 1, sizeof head);
    const Sint64 fileBytes = SDL_RWsize(stream);
    // A stream of unknown size reports a negative number, which is passed as 0 and so exceeds no
    // byte limit.
    std::string refusal =
        refusePicture(head, headBytes, fileBytes > 0 ? static_cast<std::size_t>(fileBytes) : 0, PictureLimits{});
    // Reading the header moved the stream on; the decoder needs it back at the first byte.
    if (!refusal.empty() || SDL_RWseek(stream, 0, RW_SEEK_SET) != 0) {
        SDL_RWclose(stream);
        if (reportedMissing_.insert(path).second) {
            log("TextureCache: %s refused: %s", path.c_str(), refusal.empty() ? "cannot be read" : refusal.c_str());
        }
        return nullptr;
    }
    // The 1 makes the decoder close the stream, even when it fails, so it must not be closed again
    // below.
    SDL_Surface* surface = IMG_Load_RW(stream, 1);
    if (!surface) {
        if (reportedMissing_.insert(path).second) {
            log("TextureCache: cannot decode %s: %s", path.c_str(), IMG_GetError());
        }
        return nullptr;
    }
    // Counts decoded files, including one whose upload then fails.
    ++loads_;
    Texture* texture = Texture::createWithSurface(surface);
    SDL_FreeSurface(surface);
    if (texture) {
        // Only a finished upload is stored, so after a failed one the next call tries again.
        textures_[fullPath] = texture;
    }
    return texture;
}

// Looks in the cache alone and never loads; null means the picture is not held.
Texture* TextureCache::getTextureForKey(const std::string& path) const {
    std::string fullPath = FileUtils::getInstance().fullPathForFilename(path);
    auto found = textures_.find(fullPath);
    return found == textures_.end() ? nullptr : found->second.get();
}

std::size_t TextureCache::removeUnusedTextures() {
    std::size_t removed = 0;
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 means that only the cache still holds the texture.
        if (it->second->getReferenceCount() == 1) {
            it = textures_.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

// Drops the cache's references; a texture held elsewhere lives on, but the next addImage for its
// path loads a new one.
void TextureCache::removeAllTextures() {
    textures_.clear();
    reportedMissing_.clear();
}

} // namespace engine
