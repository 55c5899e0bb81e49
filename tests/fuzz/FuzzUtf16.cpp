// The host bridge's UTF-8 -> UTF-16 conversion: the result is well-formed UTF-16, and valid
// UTF-8 survives the round trip unchanged.
#include "FuzzSupport.h"
#include "Utf16.h" // host/android
#include "Utf8.h"  // engine/src/text

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text = fuzz::begin(data, size);
    const std::u16string wide = utf16::fromUtf8(text);
    fuzz::check(wide.size() <= text.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const char16_t unit = wide[i];
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            fuzz::check(i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF);
            ++i;
        } else {
            fuzz::check(unit < 0xDC00 || unit > 0xDFFF);
        }
    }
    const std::string back = utf16::toUtf8(wide);
    fuzz::check(engine::utf8::isDrawable(back) || back.find('\0') != std::string::npos);
    if (engine::utf8::isDrawable(text)) {
        fuzz::check(back == text);
    }
    // Any UTF-16, paired or not, converts to valid UTF-8.
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    }
    const std::string narrow = utf16::toUtf8(units);
    for (std::size_t at = 0; at < narrow.size();) {
        const engine::utf8::Decoded decoded = engine::utf8::decode(narrow, at);
        fuzz::check(decoded.valid);
        at += decoded.length;
    }
    return 0;
}
