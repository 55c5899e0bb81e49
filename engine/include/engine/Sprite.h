#pragma once

#include <string>

#include "engine/Node.h"
#include "engine/RefPtr.h"
#include "engine/Texture.h"

namespace engine {

// A picture drawn into the node's content box, tinted by the node's colour and faded by its
// displayed opacity. The anchor point defaults to the centre.
class Sprite : public Node {
public:
    // An empty sprite: draws nothing until it gets a texture.
    static Sprite* create();
    // A sprite of an image found through the search paths; null when the image is missing or
    // cannot be decoded, so that callers can fall back.
    static Sprite* create(const std::string& path);
    // A sprite of an existing texture; null for a null texture.
    static Sprite* createWithTexture(Texture* texture);

    bool init() override;
    virtual bool initWithFile(const std::string& path);
    virtual bool initWithTexture(Texture* texture);

    // Shows another image as a whole-image frame; the content size follows the image. False,
    // and the sprite unchanged, when the image is missing.
    bool setTexture(const std::string& path);
    // As above for a texture; null clears the picture (content size zero).
    void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_.get(); }

    void draw(Renderer& renderer, const Transform& nodeToWorld, uint8_t displayedOpacity) override;

protected:
    Sprite() = default;

private:
    RefPtr<Texture> texture_;
};

} // namespace engine
