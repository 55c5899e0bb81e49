#pragma once

#include <string>

// The user's pictures folder, found as `xdg-user-dir PICTURES` finds it: XDG_PICTURES_DIR in
// user-dirs.dirs of the configuration folder ($XDG_CONFIG_HOME, else ~/.config), else the
// environment variable of that name, else ~/Pictures. Whether the folder exists is not checked.
class PicturesDirectory {
public:
    // From the environment: $HOME, $XDG_CONFIG_HOME and $XDG_PICTURES_DIR. Empty without a home.
    static std::string find();
    // From given values: the home folder, the configuration folder ("" for ~/.config) and the
    // environment's XDG_PICTURES_DIR ("" for none).
    static std::string find(const std::string& home, const std::string& configHome, const std::string& fromEnvironment);

    PicturesDirectory() = delete;
};
