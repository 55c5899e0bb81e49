#pragma once

#include <string>

#include "engine/Node.h"
#include "engine/Rect.h"
#include "engine/RefPtr.h"
#include "engine/Texture.h"

namespace engine {

// A nine-slice picture: the cap insets cut the image into four corners, four edges and a centre.
// Resizing stretches the centre and the edges and keeps the corners at their own size; only
// when the content is smaller than two corners together do the corners shrink, in proportion.
// The anchor point defaults to the centre.
class Scale9Sprite : public Node {
public:
    // Null when the image is missing. Cap insets default to the middle third of each axis.
    static Scale9Sprite* create(const std::string& path);
    // `capInsets` is the centre rectangle in image pixels, measured from the image's top-left
    // corner; a rectangle of zero size means the middle third.
    static Scale9Sprite* create(const std::string& path, const Rect& capInsets);

    virtual bool initWithFile(const std::string& path, const Rect& capInsets);

    // Shows another image as a whole-image frame, sliced by `capInsets` (zero size: the middle
    // third). As at creation, the content size becomes the new image's size: callers that want
    // to keep the shape put their size back afterwards. False, and unchanged, when missing.
    bool setTexture(const std::string& path, const Rect& capInsets = Rect{});

    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return capInsets_; }
    // The same as setContentSize.
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return getContentSize(); }
    // The image's own size in design units.
    Size getOriginalSize() const;
    Texture* getTexture() const { return texture_.get(); }

    void setContentSize(const Size& size) override;
    void draw(Renderer& renderer, const Transform& nodeToWorld, uint8_t displayedOpacity) override;

protected:
    Scale9Sprite() = default;

private:
    RefPtr<Texture> texture_;
    Rect capInsets_;
};

} // namespace engine
