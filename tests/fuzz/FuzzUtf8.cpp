// UTF-8 decoding: every byte is covered by exactly one decoded character, and the drawable form
// is always valid text without NUL.
#include "FuzzSupport.h"
#include "Utf8.h" // engine/src/text

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text = fuzz::begin(data, size);
    std::size_t at = 0;
    bool allValid = true;
    while (at < text.size()) {
        const engine::utf8::Decoded decoded = engine::utf8::decode(text, at);
        fuzz::check(decoded.length >= 1 && decoded.length <= 4);
        fuzz::check(at + decoded.length <= text.size());
        fuzz::check(decoded.code <= 0x10FFFF);
        fuzz::check(decoded.code < 0xD800 || decoded.code > 0xDFFF);
        allValid = allValid && decoded.valid && decoded.code != 0;
        at += decoded.length;
    }
    fuzz::check(allValid == engine::utf8::isDrawable(text));
    const std::string drawable = engine::utf8::toDrawable(text);
    fuzz::check(engine::utf8::isDrawable(drawable));
    if (allValid) {
        fuzz::check(drawable == text);
    }
    return 0;
}
