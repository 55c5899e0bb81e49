/*
 * Keeps one process-wide identity and derives strings from it; the executable's file name stands
 * in for an empty name in resolvedName, but not in userAgent.
 */
#include "engine/AppIdentity.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace engine {

namespace {

AppIdentity& currentIdentity() {
    static AppIdentity identity;
    return identity;
}

} // namespace

std::string AppIdentity::resolvedName() const {
    if (!name.empty()) {
        return name;
    }
    // With an error_code a failed read yields an empty name instead of an exception.
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string{} : exe.filename().string();
}

std::string AppIdentity::userAgent() const {
    if (name.empty()) {
        return {};
    }
    return version.empty() ? name : name + "/" + version;
}

const AppIdentity& AppIdentity::current() { return currentIdentity(); }

void AppIdentity::setCurrent(AppIdentity identity) { currentIdentity() = std::move(identity); }

} // namespace engine
