#pragma once

#include "engine/Color.h"
#include "engine/Layer.h"

namespace engine {

// A layer that fills its content box with one colour. The colour's alpha is the layer's
// opacity; it does not cascade to the children.
class LayerColor : public Layer {
public:
    // Transparent black of the visible size.
    static LayerColor* create();
    // The visible size.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void draw(Renderer& renderer, const Transform& nodeToWorld, uint8_t displayedOpacity) override;

protected:
    LayerColor() = default;
};

} // namespace engine
