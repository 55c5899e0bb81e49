#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/RefPtr.h"
#include "engine/Texture.h"

namespace engine {

// Pictures loaded from image files, one texture per file. A picture stays while anything uses
// it; the director lets go of the ones nothing uses after each scene change (and when asked to
// at the end of a frame), and removeAllTextures() empties the cache.
class TextureCache {
public:
    // The process-wide cache (never destroyed, so views torn down at exit can still empty it).
    static TextureCache* getInstance();

    // The texture of an image found through the search paths, loaded on first use. Null (logged
    // once per name) when the file is missing or cannot be decoded, or when no renderer exists.
    Texture* addImage(const std::string& path);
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
