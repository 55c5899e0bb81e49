#include "LineBreaker.h"

#include <mutex>
#include <string>

#include <linebreak.h>

#include "Utf8.h"

namespace engine {

namespace {

struct Char {
    std::size_t begin; // first byte
    std::size_t end;   // one past the last byte
    char32_t code;
};

// An estimate this much over the line width is taken as "does not fit" without measuring.
constexpr float kEstimateSlack = 1.1f;

bool isTrailingSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000'; }

bool isMandatoryBreakChar(char32_t c) {
    return c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' || c == U'\u0085' ||
           c == U'\u2028' || c == U'\u2029';
}

// Characters that belong to the one before them: a forced cut must not separate them.
bool joinsPrevious(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x3099 && c <= 0x309A) ||
           (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF) || c == 0x200D ||
           (c >= 0x1F3FB && c <= 0x1F3FF);
}

// Small kana and the prolonged sound mark (Unicode's "conditional Japanese starters"). The
// library's data lets lines start with them; we follow the default, stricter rule and keep
// them on the line of the character before, as Japanese books and phones do.
bool isConditionalJapaneseStarter(char32_t c) {
    switch (c) {
    case U'ぁ': case U'ぃ': case U'ぅ': case U'ぇ': case U'ぉ': case U'っ': case U'ゃ':
    case U'ゅ': case U'ょ': case U'ゎ': case U'ゕ': case U'ゖ':
    case U'ァ': case U'ィ': case U'ゥ': case U'ェ': case U'ォ': case U'ッ': case U'ャ':
    case U'ュ': case U'ョ': case U'ヮ': case U'ヵ': case U'ヶ': case U'ー':
        return true;
    default:
        return (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF67 && c <= 0xFF70);
    }
}

// The flag letters: two of them make one flag.
bool isRegionalIndicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }

// What the break library is given for `c`. The Debian library reads U+FFFF as the end of the
// text, and its tables predate the flag letters: either makes it assert, which ends the game.
// Stand-ins of the nearest class take their place (a flag's two letters are joined below).
utf32_t breakCode(char32_t c) {
    if (c == 0xFFFF) {
        return 0xFFFE; // a noncharacter too
    }
    if (isRegionalIndicator(c)) {
        return 0x1F600; // an emoji: a break before and after
    }
    return static_cast<utf32_t>(c);
}

void initOnce() {
    static std::once_flag once;
    std::call_once(once, [] { init_linebreak(); });
}

} // namespace

std::vector<LineBreaker::Line> LineBreaker::breakLines(std::string_view text, float maxWidth,
                                                       const Measure& measure,
                                                       const Advance& advance) {
    std::vector<Line> lines;
    if (text.empty()) {
        return lines;
    }
    initOnce();

    // Our own decoding, so that a broken or cut-off sequence is one U+FFFD character that
    // covers its bytes (every byte belongs to a character) and the break table is per
    // character, whatever the bytes are.
    std::vector<Char> chars;
    std::vector<utf32_t> codes;
    chars.reserve(text.size());
    codes.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const utf8::Decoded c = utf8::decode(text, i);
        chars.push_back(Char{i, i + c.length, c.code});
        codes.push_back(breakCode(c.code));
        i += c.length;
    }
    std::vector<char> brks(chars.size());
    set_linebreaks_utf32(codes.data(), codes.size(), "ja", brks.data());
    bool flagOpen = false; // the character before is a flag's first letter
    for (std::size_t k = 1; k < chars.size(); ++k) {
        char& before = brks[k - 1];
        if (before == LINEBREAK_ALLOWBREAK && isConditionalJapaneseStarter(chars[k].code)) {
            before = LINEBREAK_NOBREAK;
        }
        flagOpen = isRegionalIndicator(chars[k - 1].code) && !flagOpen;
        if (flagOpen && isRegionalIndicator(chars[k].code) && before == LINEBREAK_ALLOWBREAK) {
            before = LINEBREAK_NOBREAK;
        }
    }

    // Sums of character advances: a cheap, close estimate of a piece's width (shaping and
    // kerning make the real one differ slightly).
    std::vector<float> prefix(chars.size() + 1, 0.0f);
    if (advance) {
        for (std::size_t k = 0; k < chars.size(); ++k) {
            prefix[k + 1] = prefix[k] + advance(chars[k].code);
        }
    }
    auto estimate = [&](std::size_t from, std::size_t to) {
        return advance ? prefix[to] - prefix[from] : 0.0f;
    };

    auto breakAfter = [&](std::size_t charIndex) { return brks[charIndex]; };
    auto width = [&](std::size_t from, std::size_t to) { // chars [from, to)
        if (from >= to) {
            return 0.0f;
        }
        return measure(text.substr(chars[from].begin, chars[to - 1].end - chars[from].begin));
    };
    // Drops what may hang past the edge: trailing spaces and the newline itself.
    auto contentEnd = [&](std::size_t from, std::size_t to) {
        while (to > from && (isTrailingSpace(chars[to - 1].code) ||
                             isMandatoryBreakChar(chars[to - 1].code))) {
            --to;
        }
        return to;
    };
    // Emits the line of chars [from, to).
    auto emit = [&](std::size_t from, std::size_t to) {
        std::size_t last = contentEnd(from, to);
        std::size_t begin = from < chars.size() ? chars[from].begin : text.size();
        std::size_t end = last > from ? chars[last - 1].end : begin;
        lines.push_back(Line{begin, end});
    };

    std::size_t paragraphStart = 0;
    const std::size_t n = chars.size();
    for (std::size_t i = 0; i < n; ++i) {
        bool lastChar = i + 1 == n;
        // The library also marks the end of the text as a mandatory break.
        bool mandatory = breakAfter(i) == LINEBREAK_MUSTBREAK &&
                         (!lastChar || isMandatoryBreakChar(chars[i].code));
        if (!mandatory && !lastChar) {
            continue;
        }
        // Wrap the paragraph [paragraphStart, i].
        std::size_t s = paragraphStart;
        const std::size_t e = i + 1;
        while (true) {
            // The rest of the paragraph fits? The estimate rules most long rests out without
            // measuring them.
            std::size_t restEnd = contentEnd(s, e);
            if (maxWidth <= 0.0f || (estimate(s, restEnd) <= maxWidth * kEstimateSlack &&
                                     width(s, restEnd) <= maxWidth)) {
                emit(s, e);
                break;
            }
            // The longest prefix that fits (at least nothing).
            std::size_t fit = s;
            if (advance) {
                // The estimate is close: start there and correct it by measuring.
                std::size_t lo = s, hi = e;
                while (lo < hi) {
                    std::size_t mid = (lo + hi + 1) / 2;
                    if (estimate(s, mid) <= maxWidth) {
                        lo = mid;
                    } else {
                        hi = mid - 1;
                    }
                }
                fit = lo;
                while (fit > s && width(s, fit) > maxWidth) {
                    --fit;
                }
                while (fit < e && width(s, fit + 1) <= maxWidth) {
                    ++fit;
                }
            } else {
                // Galloping first keeps every measured piece within about twice the line.
                std::size_t lo = s, hi = e;
                for (std::size_t step = 8; s + step < e; step *= 2) {
                    if (width(s, s + step) > maxWidth) {
                        hi = s + step - 1;
                        break;
                    }
                    lo = s + step;
                }
                while (lo < hi) {
                    std::size_t mid = (lo + hi + 1) / 2;
                    if (width(s, mid) <= maxWidth) {
                        lo = mid;
                    } else {
                        hi = mid - 1;
                    }
                }
                fit = lo;
            }
            // Spaces may hang past the edge.
            std::size_t reach = fit;
            while (reach < e && isTrailingSpace(chars[reach].code)) {
                ++reach;
            }
            std::size_t cut = 0;
            for (std::size_t k = reach; k > s; --k) {
                if (k < e && breakAfter(k - 1) == LINEBREAK_ALLOWBREAK) {
                    cut = k;
                    break;
                }
            }
            if (cut == 0) {
                // Nothing allowed within reach: cut by force, keeping at least one character
                // and never separating a mark from its base.
                cut = std::max(fit, s + 1);
                while (cut < e && joinsPrevious(chars[cut].code)) {
                    ++cut;
                }
            }
            emit(s, cut);
            s = cut;
            if (s >= e) {
                break;
            }
        }
        paragraphStart = e;
    }
    if (isMandatoryBreakChar(chars.back().code)) {
        lines.push_back(Line{text.size(), text.size()});
    }
    return lines;
}

} // namespace engine
