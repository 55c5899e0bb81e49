#include "Content/JsonReader.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

namespace {

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The characters the parser takes into a number once one has begun.
bool isNumberChar(char c)
{
    return isDigit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

// Bytes in the valid UTF-8 character that starts at `at` (1 to 4), or 0 when it is not one:
// overlong forms, surrogates, code points past U+10FFFF and cut-off sequences are not.
std::size_t utf8Length(std::string_view text, std::size_t at)
{
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() - at < length || byte(at + 1) < low || byte(at + 1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if ((byte(at + i) & 0xC0u) != 0x80u) {
            return 0;
        }
    }
    return length;
}

// Whether `token` is a number as RFC 8259 writes it: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool isJsonNumber(std::string_view token)
{
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t from = i;
        while (i < token.size() && isDigit(token[i])) {
            ++i;
        }
        return i - from;
    };
    auto next = [&](char c) {
        if (i < token.size() && token[i] == c) {
            ++i;
            return true;
        }
        return false;
    };
    next('-');
    if (!next('0') && digits() == 0) {
        return false;
    }
    if (next('.') && digits() == 0) {
        return false;
    }
    if (next('e') || next('E')) {
        if (!next('+')) {
            next('-');
        }
        if (digits() == 0) {
            return false;
        }
    }
    return i == token.size();
}

std::string byteOffset(std::size_t offset)
{
    return "at byte " + std::to_string(offset);
}

// What the parser does not check by itself, found in one pass over the bytes before it runs
// (so that nesting is bounded before it recurses: the parser counts arrays only): a byte-order
// mark, nesting of arrays and objects, number syntax, and strings that are not UTF-8 or hold a
// NUL or a control character. "" when none of these is wrong; else the first problem.
std::string prescan(std::string_view text, std::size_t maxDepth)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        return "starts with a UTF-8 byte-order mark, which JSON text must not have";
    }
    if (text.substr(0, 2) == "\xFE\xFF" || text.substr(0, 2) == "\xFF\xFE") {
        return "starts with a UTF-16 byte-order mark; JSON text must be UTF-8";
    }
    // One open array or object; `key` is the member the values inside it belong to (an
    // array's is the one it stands under).
    struct Level {
        bool object;
        bool expectKey;
        std::string_view key;
    };
    std::vector<Level> levels;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '[' || c == '{') {
            if (levels.size() >= maxDepth) {
                return "nested deeper than " + std::to_string(maxDepth) + " levels " + byteOffset(i);
            }
            const std::string_view outer = levels.empty() ? std::string_view() : levels.back().key;
            levels.push_back(Level{c == '{', c == '{', outer});
            ++i;
        } else if (c == ']' || c == '}') {
            if (!levels.empty()) {
                levels.pop_back();
            }
            ++i;
        } else if (c == ',' || c == ':') {
            if (!levels.empty() && levels.back().object) {
                levels.back().expectKey = c == ',';
            }
            ++i;
        } else if (c == '"') {
            const bool isKey = !levels.empty() && levels.back().object && levels.back().expectKey;
            const std::string_view owner = levels.empty() ? std::string_view() : levels.back().key;
            auto inString = [&](std::size_t at) {
                std::string where = byteOffset(at);
                if (isKey) {
                    return where + " in a key";
                }
                if (!owner.empty()) {
                    where += " in \"" + JsonReader::excerpt(owner, 40) + "\"";
                }
                return where;
            };
            const std::size_t start = ++i;
            while (i < text.size() && text[i] != '"') {
                const auto byte = static_cast<unsigned char>(text[i]);
                if (byte == '\\') {
                    if (text.substr(i, 6) == "\\u0000") {
                        return "a \\u0000 (NUL) " + inString(i);
                    }
                    i += 2;
                } else if (byte < 0x20) {
                    char name[8];
                    std::snprintf(name, sizeof name, "0x%02X", static_cast<unsigned int>(byte));
                    return (byte == 0 ? std::string("a NUL byte ") : "control character " + std::string(name) + " ") +
                           inString(i);
                } else if (byte >= 0x80) {
                    const std::size_t length = utf8Length(text, i);
                    if (length == 0) {
                        return "invalid UTF-8 " + inString(i);
                    }
                    i += length;
                } else {
                    ++i;
                }
            }
            const std::size_t end = std::min(i, text.size());
            if (isKey) {
                levels.back().key = text.substr(start, end - start);
            }
            ++i;
        } else if (isDigit(c) || c == '-' || c == '+' || c == '.') {
            const std::size_t start = i;
            while (i < text.size() && isNumberChar(text[i])) {
                ++i;
            }
            const std::string_view token = text.substr(start, i - start);
            if (!isJsonNumber(token)) {
                return "number " + JsonReader::excerpt(token, 40) + " " + byteOffset(start) + " is not valid JSON";
            }
        } else if (isLetter(c)) {
            // A word (true, NaN, Infinity): its digits are not a number's.
            while (i < text.size() && (isLetter(text[i]) || isDigit(text[i]))) {
                ++i;
            }
        } else {
            ++i;
        }
    }
    return {};
}

std::string syntaxError(const std::string& text, std::size_t at)
{
    if (at >= text.size()) {
        return "syntax error: the text ends early, " + byteOffset(text.size());
    }
    // The parser stops at or just past the character it could not take: the excerpt starts a
    // little before, on a character's first byte.
    std::size_t from = at - std::min<std::size_t>(at, 8);
    while (from > 0 && (static_cast<unsigned char>(text[from]) & 0xC0u) == 0x80u) {
        --from;
    }
    return "syntax error near byte " + std::to_string(at) + ": \"" +
           JsonReader::excerpt(std::string_view(text).substr(from, 40), 48) + "\"";
}

} // namespace

bool JsonReader::parse(const std::string& text, picojson::value& out, std::string& error,
                       std::size_t maxBytes, std::size_t maxDepth)
{
    out = picojson::value();
    error.clear();
    if (text.size() > maxBytes) {
        error = "document of " + std::to_string(text.size()) + " bytes, the limit is " +
                std::to_string(maxBytes);
        return false;
    }
    if (text.empty()) {
        error = "empty text";
        return false;
    }
    error = prescan(text, maxDepth);
    if (!error.empty()) {
        return false;
    }
    try {
        picojson::default_parse_context context(&out, maxDepth);
        picojson::input<std::string::const_iterator> in(text.begin(), text.end());
        if (!picojson::_parse(context, in)) {
            out = picojson::value();
            error = syntaxError(text, static_cast<std::size_t>(in.cur() - text.begin()));
            return false;
        }
        auto end = in.cur();
        while (end != text.end() && isJsonSpace(*end)) {
            ++end;
        }
        if (end != text.end()) {
            out = picojson::value();
            error = "unexpected text after the value " + byteOffset(static_cast<std::size_t>(end - text.begin())) +
                    ": \"" + excerpt(std::string_view(text).substr(static_cast<std::size_t>(end - text.begin()), 32), 40) +
                    "\"";
            return false;
        }
    } catch (const std::exception&) {
        // picojson throws on numbers it cannot hold (1e400).
        out = picojson::value();
        error = "cannot be read: number out of range";
        return false;
    }
    return true;
}

std::string JsonReader::excerpt(std::string_view text, std::size_t maxBytes)
{
    if (maxBytes < 3) {
        return {};
    }
    std::string out;
    // Where to cut if the rest does not fit: the end of the last piece that leaves room for "...".
    std::size_t cut = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::size_t used = 1;
        std::string piece;
        switch (byte) {
        case '"': piece = "\\\""; break;
        case '\\': piece = "\\\\"; break;
        case '\n': piece = "\\n"; break;
        case '\r': piece = "\\r"; break;
        case '\t': piece = "\\t"; break;
        default:
            if (byte >= 0x20 && byte < 0x7F) {
                piece.assign(1, text[i]);
            } else if (byte >= 0x80 && utf8Length(text, i) > 0) {
                used = utf8Length(text, i);
                piece.assign(text.substr(i, used));
            } else {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned int>(byte));
                piece = hex;
            }
            break;
        }
        out += piece;
        i += used;
        if (out.size() > maxBytes) {
            out.resize(cut);
            return out + "...";
        }
        if (out.size() + 3 <= maxBytes) {
            cut = out.size();
        }
    }
    return out;
}
