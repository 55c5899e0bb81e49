#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <picojson.h>

// Parses JSON text that comes from outside the program (packaged files, stored copies, the
// app master) without trusting it: a size cap and a nesting limit (arrays and objects alike)
// checked before the parser recurses, numbers only as RFC 8259 writes them, strings only of
// valid UTF-8 without NUL, nothing but white space after the value, and no exception escapes.
class JsonReader {
public:
    // Stage lists and stage scripts are arrays of flat objects: two levels, with room to spare.
    static constexpr std::size_t kContentMaxDepth = 8;
    // One stage script or stage list. The largest packaged script is a few kilobytes.
    static constexpr std::size_t kContentMaxBytes = 1u << 20;
    // The app master carries every stage script as a string member.
    static constexpr std::size_t kAppMasterMaxBytes = 4u << 20;
    // The most of a document's own text that an error message or a log line quotes.
    static constexpr std::size_t kExcerptMaxBytes = 80;

    // True and `out` set when `text` is one JSON value within the limits; otherwise false,
    // `out` null and `error` naming the first problem found: its byte offset, the key of the
    // string it lies in when there is one, and at most a short excerpt of the text.
    [[nodiscard]] static bool parse(const std::string& text, picojson::value& out, std::string& error,
                                    std::size_t maxBytes = kContentMaxBytes,
                                    std::size_t maxDepth = kContentMaxDepth);

    // `text` made safe to quote in one log line: printable ASCII and whole UTF-8 characters as
    // they are, quotes, backslashes and control characters as C escapes, any other byte as
    // \xHH; cut with "..." so that the result is at most `maxBytes` bytes.
    static std::string excerpt(std::string_view text, std::size_t maxBytes = kExcerptMaxBytes);
};
