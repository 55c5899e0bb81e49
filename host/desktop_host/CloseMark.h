#pragma once

#include "engine/Node.h"

// The × that closes a desktop ad card: the game's round close picture, or a drawn one when the
// picture is missing. Positioned by its centre; it has no touch handling of its own.
class CloseMark : public engine::Node {
public:
    static constexpr const char* kImage = "image/tutorial/btn_close.png";

    // A `size` × `size` mark.
    static CloseMark* create(float size);

private:
    CloseMark() = default;
    bool initWithSize(float size);
};
