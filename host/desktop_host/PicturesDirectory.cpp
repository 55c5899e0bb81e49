/*
 * Works out the pictures folder from the user's configuration file, the environment and a default,
 * in that order. The find without arguments only reads the environment and passes the values on;
 * the other does the search and depends on nothing but its arguments and the file. resolve turns
 * one raw assignment into an absolute path, or "" to have it skipped.
 */
#include "PicturesDirectory.h"

#include <cstdlib>
#include <fstream>

namespace {

constexpr const char* kVariable = "XDG_PICTURES_DIR";

std::string environment(const char* name)
{
    // getenv gives null for an unset variable, from which no string may be built. Unset and empty
    // therefore look the same to the callers.
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A value of user-dirs.dirs: "$HOME/Pictures" or "/absolute/path", in double quotes, with
// backslash escapes. Anything else ("" when not usable) is ignored, as xdg-user-dirs does.
std::string resolve(std::string value, const std::string& home)
{
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    std::string unescaped;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // The character after a backslash is taken as it is, so \" becomes ". A lone backslash at
        // the very end is kept.
        if (value[i] == '\\' && i + 1 < value.size()) {
            ++i;
        }
        unescaped += value[i];
    }
    // $HOME must be the whole first part of the path. With the home /home/user, $HOME/Pictures
    // gives /home/user/Pictures, but $HOMEWORK/x falls through and gives "", as it does not start
    // with a slash.
    if (unescaped.rfind("$HOME", 0) == 0 && (unescaped.size() == 5 || unescaped[5] == '/')) {
        return home + unescaped.substr(5);
    }
    return !unescaped.empty() && unescaped.front() == '/' ? unescaped : "";
}

} // namespace

std::string PicturesDirectory::find()
{
    return find(environment("HOME"), environment("XDG_CONFIG_HOME"), environment(kVariable));
}

std::string PicturesDirectory::find(const std::string& home, const std::string& configHome,
                                    const std::string& fromEnvironment)
{
    // Even a usable environment value is not looked at without a home.
    if (home.empty()) {
        return "";
    }
    const std::string config = configHome.empty() ? home + "/.config" : configHome;
    // If the file cannot be opened the loop below does not run, and the search goes on with the
    // environment.
    std::ifstream dirs(config + "/user-dirs.dirs");
    std::string line;
    std::string fromFile;
    const std::string prefix = std::string(kVariable) + "=";
    while (std::getline(dirs, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        // The prefix includes the equals sign, so a longer variable name does not match, and
        // neither does a line that starts with #.
        if (start != std::string::npos && line.compare(start, prefix.size(), prefix) == 0) {
            // The last usable assignment wins, as when the shell reads the file.
            if (std::string resolved = resolve(line.substr(start + prefix.size()), home); !resolved.empty()) {
                fromFile = resolved;
            }
        }
    }
    if (!fromFile.empty()) {
        return fromFile;
    }
    // A relative path is passed over in favour of the default.
    if (!fromEnvironment.empty() && fromEnvironment.front() == '/') {
        return fromEnvironment;
    }
    return home + "/Pictures";
}
