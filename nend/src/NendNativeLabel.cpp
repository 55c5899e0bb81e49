/*
 * Creates the kit's label with empty text at size 24, ready for an ad's text to be set later. A
 * successful label is handed over autoreleased, so a caller that wants to keep it has to retain it
 * or add it to a parent; a failed one is released and null is returned.
 */
#include "nend_module/NendNativeLabel.h"

#include "engine/Texture.h"

namespace nend_module {

NendNativeLabel* NendNativeLabel::create()
{
    auto* label = new NendNativeLabel();
    if (label->initWithSystemFont("", "", 24.0f, engine::Size{0, 0}, engine::TextHAlignment::LEFT,
                                  engine::TextVAlignment::TOP)) {
        label->autorelease();
        return label;
    }
    label->release();
    return nullptr;
}

NendNativeLabel::~NendNativeLabel() = default;

} // namespace nend_module
