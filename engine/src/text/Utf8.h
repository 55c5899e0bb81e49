#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

constexpr char32_t kReplacement = U'\uFFFD';

// One character read from UTF-8 text.
struct Decoded {
    char32_t code = kReplacement;
    std::size_t length = 1; // bytes read, at least 1
    bool valid = false;     // false when `code` stands in for a broken sequence
};

// Reads the character that starts at byte `at` (< text.size()). A sequence that is invalid,
// overlong, a surrogate, beyond U+10FFFF or cut off by the end of the text reads as U+FFFD,
// covering the longest start of a valid sequence there (one byte at least), as Unicode
// recommends: "\xE3\x81" at the end is one U+FFFD, "\xE3\x41" is U+FFFD then 'A'.
Decoded decode(std::string_view text, std::size_t at);

// Whether `text` is valid UTF-8 without NUL: what labels can hand to the font renderer as is.
bool isDrawable(std::string_view text);

// `text` with every invalid sequence and every NUL (which would end the text for the font
// renderer) replaced by U+FFFD.
std::string toDrawable(std::string_view text);

} // namespace engine::utf8
