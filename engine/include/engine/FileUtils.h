#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

// Resource lookup and the writable directory.
//
// Resources live under one root directory. Names are resolved against the root first and then
// against each search path in the order they were appended ("sound", "data", "font" for the
// game); relative search paths are taken relative to the root.
class FileUtils {
public:
    static FileUtils& getInstance();

    // Picks the resource root: the explicit option if given, else the directory named by the
    // current AppIdentity's resource variable, else a "Resources" folder next to the executable
    // or one level up, else the installed data directory of the application's name. Returns an
    // empty string when none exists.
    static std::string findResourceRoot(const std::string& option = {});

    void setResourceRoot(const std::string& dir);
    const std::string& getResourceRoot() const { return root_; }

    void addSearchPath(const std::string& path);
    void setSearchPaths(std::vector<std::string> paths);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // The full path of the first existing match, or "" when the name resolves nowhere.
    // Absolute names are returned unchanged when the file exists.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

    // The whole content of a resource (or of an absolute path), or nothing when it cannot be read.
    std::optional<std::string> readFile(const std::string& name) const;
    // As readFile, with "" for a missing file.
    std::string getStringFromFile(const std::string& name) const;

    // The directory for saves, logs and screenshots, always ending in '/'. The desktop default is
    // $XDG_DATA_HOME/<folder>/ (~/.local/share/<folder>/), the folder named by the current
    // AppIdentity when first asked for. Created on first use.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& dir);

private:
    FileUtils() = default;

    std::string root_;
    std::vector<std::string> searchPaths_;
    mutable std::string writablePath_;
};

} // namespace engine
