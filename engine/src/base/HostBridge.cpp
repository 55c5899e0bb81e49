/*
 * Keeps one process-wide host object in a function-local static, hands it out as a raw pointer and
 * renders a HostValue as text. setCurrent takes ownership of the new host and destroys the old
 * one, so a pointer got from current() must not be kept across a later setCurrent.
 */
#include "engine/HostBridge.h"

#include <cstdio>

namespace engine {

namespace {

std::unique_ptr<HostBridge>& installedHost()
{
    static std::unique_ptr<HostBridge> host;
    return host;
}

} // namespace

HostBridge::~HostBridge() = default;

HostBridge* HostBridge::current()
{
    return installedHost().get();
}

void HostBridge::setCurrent(std::unique_ptr<HostBridge> host)
{
    // Swap first so that a host whose destructor calls back sees its successor, not itself.
    std::unique_ptr<HostBridge> previous = std::move(installedHost());
    installedHost() = std::move(host);
    previous.reset();
}

std::string toString(const HostValue& value)
{
    struct Printer {
        std::string operator()(std::monostate) const { return "void"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const
        {
            char buffer[48];
            // %g drops trailing zeros, so 2.0 prints as 2f and 1.5 as 1.5f.
            std::snprintf(buffer, sizeof buffer, "%gf", static_cast<double>(f));
            return buffer;
        }
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
    };
    return std::visit(Printer{}, value);
}

} // namespace engine
