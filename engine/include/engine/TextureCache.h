#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/RefPtr.h"
#include "engine/Texture.h"

namespace engine {

// The largest picture that may be decoded, checked on its header before any pixel is.
struct PictureLimits {
    int maxSide = 8192;
    std::int64_t maxPixels = std::int64_t{4096} * 4096; // 64 MB of RGBA
    std::size_t maxBytes = 0;                           // the file's size; 0: no cap
};

// Pictures loaded from image files, one texture per file. A picture stays while anything uses
// it; the director lets go of the ones nothing uses after each scene change (and when asked to
// at the end of a frame), and removeAllTextures() empties the cache.
class TextureCache {
public:
    // The process-wide cache (never destroyed, so views torn down at exit can still empty it).
    static TextureCache* getInstance();

    // The texture of an image found through the search paths, loaded on first use. Null (logged
    // once per name) when the file is missing, larger than PictureLimits{} or cannot be decoded,
    // or when no renderer exists; a sprite then leaves its place empty.
    Texture* addImage(const std::string& path);

    // Why a picture whose file starts with `head` and is `fileBytes` long may not be decoded,
    // "" when it may. A PNG's size is read from its IHDR; other formats are held to maxBytes only.
    static std::string refusePicture(const unsigned char* head, std::size_t headBytes, std::size_t fileBytes,
                                     const PictureLimits& limits);
    // A texture decoded from an image in memory (not cached), null when it is refused by
    // `limits` or cannot be decoded; `name` says which picture in the log line.
    static Texture* decodePicture(const std::string& bytes, const PictureLimits& limits, const std::string& name);
    // The cached texture of a name already loaded, or null; never touches the disk.
    Texture* getTextureForKey(const std::string& path) const;
    void removeAllTextures();
    // Drops every texture that only the cache holds (no sprite, button or other owner uses
    // it); such a picture loads again on its next use. Returns how many went.
    std::size_t removeUnusedTextures();
    std::size_t getTextureCount() const { return textures_.size(); }

    // Image files decoded since start (benchmarks, cache tests).
    std::size_t getLoadCount() const { return loads_; }

private:
    TextureCache() = default;

    std::unordered_map<std::string, RefPtr<Texture>> textures_; // by full path
    std::unordered_set<std::string> reportedMissing_;
    std::size_t loads_ = 0;
};

} // namespace engine
