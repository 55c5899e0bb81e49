#pragma once

#include <string>

namespace engine {
class Button;
class Sprite;
} // namespace engine

// Pictures ship with the game; should one be missing, an empty sprite or button keeps its place
// so that the screen still lays out (the texture cache has already logged the missing file).
engine::Sprite* spriteOrEmpty(const std::string& path);
engine::Button* buttonOrEmpty(const std::string& path);
