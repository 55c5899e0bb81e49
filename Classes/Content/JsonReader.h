#pragma once

#include <cstddef>
#include <string>

#include <picojson.h>

// Parses JSON text that comes from outside the program (packaged files, stored copies, the
// app master) without trusting it: a size cap before parsing, a nesting limit, nothing but
// white space after the value, and no exception escapes.
class JsonReader {
public:
    // Stage lists and stage scripts are arrays of flat objects: two levels, with room to spare.
    static constexpr std::size_t kContentMaxDepth = 8;
    // One stage script or stage list. The largest packaged script is a few kilobytes.
    static constexpr std::size_t kContentMaxBytes = 1u << 20;
    // The app master carries every stage script as a string member.
    static constexpr std::size_t kAppMasterMaxBytes = 4u << 20;

    // True and `out` set when `text` is one JSON value within the limits; otherwise false,
    // `out` null and `error` saying why.
    [[nodiscard]] static bool parse(const std::string& text, picojson::value& out, std::string& error,
                                    std::size_t maxBytes = kContentMaxBytes,
                                    std::size_t maxDepth = kContentMaxDepth);
};
