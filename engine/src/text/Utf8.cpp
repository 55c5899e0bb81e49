/*
 * Turns UTF-8 bytes into characters without failing on bad input: decode() gives one character or
 * one replacement per call, and both text functions walk a string by the length it returns. That
 * length is at least 1, so the walks end on any bytes. isDrawable() stops at the first broken
 * sequence or NUL, the same input toDrawable() replaces in its copy.
 */
#include "Utf8.h"

namespace engine::utf8 {

Decoded decode(std::string_view text, std::size_t at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        return Decoded{lead, 1, true};
    }
    // The length a lead byte announces and the range its second byte must lie in (which
    // rules out overlong forms, surrogates and code points past U+10FFFF).
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    char32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        // Bytes 80 to C1 and F5 to FF cannot start a character: the defaults make each a one-byte
        // replacement.
        return Decoded{};
    }
    std::size_t read = 1;
    while (read < length) {
        if (at + read >= text.size()) {
            return Decoded{kReplacement, read, false};
        }
        const unsigned char next = byte(at + read);
        const bool inRange = read == 1 ? next >= low && next <= high : (next & 0xC0u) == 0x80u;
        if (!inRange) {
            // `read` leaves out the byte that did not fit, so the caller's next call tries it as a
            // start of its own.
            return Decoded{kReplacement, read, false};
        }
        // Each further byte adds six bits: E3 81 82 goes 0x3, 0xC1, 0x3042.
        code = (code << 6) | (next & 0x3Fu);
        ++read;
    }
    return Decoded{code, length, true};
}

bool isDrawable(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '\0') {
            return false;
        }
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const Decoded c = decode(text, i);
        if (!c.valid) {
            return false;
        }
        i += c.length;
    }
    return true;
}

std::string toDrawable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Decoded c = decode(text, i);
        if (!c.valid || c.code == 0) {
            // Three bytes can replace one, so `out` may outgrow what was reserved.
            out += "\xEF\xBF\xBD";
        } else {
            out.append(text, i, c.length);
        }
        i += c.length;
    }
    return out;
}

} // namespace engine::utf8
