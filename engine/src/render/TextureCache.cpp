#include "engine/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

namespace engine {

TextureCache* TextureCache::getInstance() {
    static TextureCache* instance = new TextureCache();
    return instance;
}

Texture* TextureCache::addImage(const std::string& path) {
    if (path.empty()) {
        return nullptr;
    }
    std::string fullPath = FileUtils::getInstance().fullPathForFilename(path);
    if (fullPath.empty()) {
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
    SDL_Surface* surface = IMG_Load(fullPath.c_str());
    if (!surface) {
        if (reportedMissing_.insert(path).second) {
            log("TextureCache: cannot decode %s: %s", path.c_str(), IMG_GetError());
        }
        return nullptr;
    }
    ++loads_;
    Texture* texture = Texture::createWithSurface(surface);
    SDL_FreeSurface(surface);
    if (texture) {
        textures_[fullPath] = texture;
    }
    return texture;
}

Texture* TextureCache::getTextureForKey(const std::string& path) const {
    std::string fullPath = FileUtils::getInstance().fullPathForFilename(path);
    auto found = textures_.find(fullPath);
    return found == textures_.end() ? nullptr : found->second.get();
}

std::size_t TextureCache::removeUnusedTextures() {
    std::size_t removed = 0;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->getReferenceCount() == 1) {
            it = textures_.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    reportedMissing_.clear();
}

} // namespace engine
