/*
 * Finds resource files and the writable directory, and reads whole files. Lookups start at one
 * resource root and then go through the search paths in order; readFile and getStringFromFile both
 * rely on fullPathForFilename for this. Failed lookups come back as an empty string or nullopt
 * instead of an exception. The writable path is worked out on first use from the environment and
 * the current AppIdentity, then kept, so the identity has to be set before that.
 */
#include "engine/FileUtils.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <unistd.h>

#include "engine/AppIdentity.h"
#include "engine/Log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

bool isDirectory(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

bool isRegularFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

fs::path executableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path{} : exe.parent_path();
}

// An empty string stays empty, so an unset directory never turns into the file system root "/".
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') {
        dir.push_back('/');
    }
    return dir;
}

} // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

std::string FileUtils::findResourceRoot(const std::string& option) {
    std::vector<fs::path> candidates;
    if (!option.empty()) {
        // An explicit choice is final: no silent fallback to another tree.
        return isDirectory(option) ? fs::absolute(option).lexically_normal().string() : std::string{};
    }
    // Candidates are collected in order of priority: environment variable, places near the
    // executable, system share directories, last resort.
    const AppIdentity& app = AppIdentity::current();
    if (!app.resourceRootVariable.empty()) {
        if (const char* env = std::getenv(app.resourceRootVariable.c_str()); env && *env) {
            candidates.emplace_back(env);
        }
    }
    const std::string name = app.resolvedName();
    // For /opt/demo/bin/demo this tries /opt/demo/bin/Resources, /opt/demo/Resources and, with the
    // name "demo", /opt/demo/share/demo/Resources.
    if (fs::path dir = executableDir(); !dir.empty()) {
        candidates.push_back(dir / "Resources");
        candidates.push_back(dir.parent_path() / "Resources");
        if (!name.empty()) {
            candidates.push_back(dir.parent_path() / "share" / name / "Resources");
        }
    }
    if (!name.empty()) {
        candidates.push_back(fs::path("/usr/local/share") / name / "Resources");
        candidates.push_back(fs::path("/usr/share") / name / "Resources");
    }
    if (!app.lastResortResourceRoot.empty()) {
        candidates.emplace_back(app.lastResortResourceRoot);
    }
    // The first existing directory wins, whatever it contains; an empty result means none exists.
    for (const fs::path& c : candidates) {
        if (isDirectory(c)) {
            return fs::absolute(c).lexically_normal().string();
        }
    }
    return {};
}

void FileUtils::setResourceRoot(const std::string& dir) { root_ = dir; }

void FileUtils::addSearchPath(const std::string& path) { searchPaths_.push_back(path); }

void FileUtils::setSearchPaths(std::vector<std::string> paths) { searchPaths_ = std::move(paths); }

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) {
        return {};
    }
    fs::path p(name);
    if (p.is_absolute()) {
        // An absolute name is checked as it stands and never looked up in the search paths.
        return isRegularFile(p) ? name : std::string{};
    }
    // With an empty root_ the joined paths stay relative, so they resolve against the working
    // directory.
    fs::path root(root_);
    if (fs::path direct = root / p; isRegularFile(direct)) {
        return direct.string();
    }
    for (const std::string& search : searchPaths_) {
        // Relative search paths hang below the root: root "/r", search "img" and name "a.png" give
        // /r/img/a.png.
        fs::path base = fs::path(search).is_absolute() ? fs::path(search) : root / search;
        if (fs::path candidate = base / p; isRegularFile(candidate)) {
            return candidate.string();
        }
    }
    return {};
}

std::optional<std::string> FileUtils::readFile(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream out;
    // An empty file inserts nothing and sets the stream's failbit, but str() still gives "", so
    // the caller gets an empty string and not nullopt.
    out << in.rdbuf();
    return std::move(out).str();
}

// A missing file and an empty one look the same here; readFile tells them apart.
std::string FileUtils::getStringFromFile(const std::string& name) const {
    return readFile(name).value_or(std::string{});
}

std::string FileUtils::getWritablePath() const {
    if (writablePath_.empty()) {
        fs::path base;
        // The XDG rules: a relative value is invalid and is ignored.
        if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
            base = xdg;
        } else if (const char* home = std::getenv("HOME"); home && *home) {
            base = fs::path(home) / ".local" / "share";
        } else {
            base = fs::temp_directory_path();
        }
        const AppIdentity& app = AppIdentity::current();
        const std::string folder =
            app.writableDirectoryName.empty() ? app.resolvedName() : app.writableDirectoryName;
        writablePath_ = withSlash((base / folder).string());
    }
    std::error_code ec;
    // Runs on every call, so a directory deleted meanwhile is created again; on failure the path
    // is still returned after the log line.
    fs::create_directories(writablePath_, ec);
    if (ec) {
        log("cannot create writable directory %s: %s", writablePath_.c_str(), ec.message().c_str());
    }
    return writablePath_;
}

// Takes the place of the derived path; an empty dir makes the next getWritablePath derive it
// again.
void FileUtils::setWritablePath(const std::string& dir) { writablePath_ = withSlash(dir); }

} // namespace engine
