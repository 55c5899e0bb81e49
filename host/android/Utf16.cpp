/*
 * Converts text between UTF-8 and UTF-16 by way of single code points. Each public function
 * decodes its input from left to right and passes code points to the private append overload for
 * its output type, which encodes them. Malformed input is not reported to the caller: the damaged
 * part becomes U+FFFD and decoding goes on behind it. Nothing is kept between calls.
 */
#include "Utf16.h"

namespace utf16 {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Expects a code point up to U+10FFFF that is not a surrogate; the callers see to that. Above the
// BMP it writes a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper ten bits (0x3D) and
// lower ten (0x200) give D83D DE00.
void append(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

// The lead byte carries the top bits and each further byte six more, so U+20AC becomes E2 82 AC.
void append(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace

std::u16string fromUtf8(std::string_view text)
{
    std::u16string out;
    // Enough for the whole result: a UTF-16 unit written here uses up at least one input byte, and
    // a four-byte sequence gives two units.
    out.reserve(text.size());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // Length of the sequence and the allowed range of its second byte (the rest are
        // always 80..BF); the narrowed ranges exclude overlongs, surrogates and > U+10FFFF.
        int length = 0;
        unsigned char low = 0x80, high = 0xBF;
        char32_t cp = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            cp = lead & 0x0F;
            if (lead == 0xE0) {
                low = 0xA0;
            } else if (lead == 0xED) {
                high = 0x9F;
            }
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            cp = lead & 0x07;
            if (lead == 0xF0) {
                low = 0x90;
            } else if (lead == 0xF4) {
                high = 0x8F;
            }
        } else {
            // Bytes 80..C1 and F5..FF cannot start a sequence, so each is replaced on its own.
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // j stops at the first byte that does not fit, and that byte is then decoded as a new
        // lead. E2 82 41 gives U+FFFD and "A"; E0 80 gives two U+FFFD, since 80 is below the A0
        // that E0 demands and is then a stray byte itself.
        std::size_t j = i + 1;
        bool complete = true;
        for (int k = 1; k < length; ++k, ++j) {
            if (j >= n) {
                complete = false;
                break;
            }
            const auto c = static_cast<unsigned char>(text[j]);
            if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) {
                complete = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        // An incomplete sequence is replaced as a whole, up to the byte that broke it.
        append(out, complete ? cp : kReplacement);
        i = j;
    }
    return out;
}

std::string toUtf8(std::u16string_view text)
{
    std::string out;
    // Only a starting size: one unit can need three bytes.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // Undoes the split made by append: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            // The low half is used up here, hence the extra step of i.
            append(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            // The unit after a lone surrogate is not skipped, so D83D 0041 gives U+FFFD and "A".
            append(out, kReplacement);
        } else {
            append(out, unit);
        }
    }
    return out;
}

} // namespace utf16
