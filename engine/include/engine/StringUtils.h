#pragma once

#include <string>

namespace engine {

// printf-style formatting into a std::string.
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace engine
