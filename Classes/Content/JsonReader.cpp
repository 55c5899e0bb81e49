#include "Content/JsonReader.h"

#include <exception>

namespace {

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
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
    try {
        picojson::default_parse_context context(&out, maxDepth);
        auto end = picojson::_parse(context, text.begin(), text.end(), &error);
        if (!error.empty()) {
            // The depth limit stops the parser without a message of its own.
            out = picojson::value();
            return false;
        }
        while (end != text.end() && isJsonSpace(*end)) {
            ++end;
        }
        if (end != text.end()) {
            out = picojson::value();
            error = "unexpected text after the value at byte " + std::to_string(end - text.begin());
            return false;
        }
    } catch (const std::exception& e) {
        // picojson throws on numbers it cannot hold (1e400).
        out = picojson::value();
        error = std::string("cannot be read: ") + (e.what()[0] ? e.what() : "number out of range");
        return false;
    }
    return true;
}
