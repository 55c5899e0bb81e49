#pragma once

#include <string>
#include <string_view>

// Text crossing into Java. Java strings are UTF-16; JNI's own "UTF" functions speak modified
// UTF-8, which breaks on characters outside the BMP (an emoji) and aborts on invalid bytes,
// so the bridge converts itself.
namespace utf16 {

// UTF-8 to UTF-16. Each maximal ill-formed subsequence (stray continuation bytes, truncated or
// overlong sequences, encoded surrogates, code points past U+10FFFF) becomes one U+FFFD.
std::u16string fromUtf8(std::string_view text);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string toUtf8(std::u16string_view text);

} // namespace utf16
