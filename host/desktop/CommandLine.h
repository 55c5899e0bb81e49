#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The options of the desktop game, read from its command line.
class CommandLine {
public:
    struct Options {
        bool headless = false;
        bool verbose = false;  // the log on stderr too
        std::string dataDir;   // writable directory
        std::string resources; // resource root
        std::string baseUrl;   // app-master host
        std::optional<std::uint32_t> seed;
        std::optional<double> runFor; // seconds of game time
        std::string screenshot;       // PNG of the last frame
        std::string script;           // steps to play
        std::optional<int> stage;     // opened above the title after start-up
        bool checkContent = false;
        std::string checkContentDir; // "" for the packaged content
        bool help = false;
        bool version = false;
    };

    // False with `error` naming the offending argument when the line cannot be used.
    [[nodiscard]] static bool parse(const std::vector<std::string>& args, Options& out, std::string& error);
    static std::string usage();
};
