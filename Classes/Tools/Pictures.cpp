/*
 * Tries the picture at the path first and, when that gives null, creates the object without one
 * for the caller to place.
 */
#include "Tools/Pictures.h"

#include "engine/Button.h"
#include "engine/Sprite.h"

engine::Sprite* spriteOrEmpty(const std::string& path)
{
    if (engine::Sprite* sprite = engine::Sprite::create(path)) {
        return sprite;
    }
    return engine::Sprite::create();
}

engine::Button* buttonOrEmpty(const std::string& path)
{
    if (engine::Button* button = engine::Button::create(path)) {
        return button;
    }
    return engine::Button::create();
}
