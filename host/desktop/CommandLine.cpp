/*
 * Turns the argument list into an Options value in one pass from left to right and stops at the
 * first argument it cannot use. Options with a value fetch it through a small lambda that also
 * moves the index on, and numbers go through strict helpers that accept a text only if it is a
 * number to its last character. A rule that concerns several options together is checked after the
 * pass. The usage text repeats option names, limits and script steps by hand, so a change to the
 * parsing has to be made there too.
 */
#include "CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// strtod stops at the first character it cannot use, so comparing `end` with the end of the text
// refuses "5s". It also accepts "inf" and "nan" and returns infinity for "1e999"; isfinite turns
// those away. `out` is written only on success.
bool parseSeconds(const std::string& text, double& out)
{
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value) || value < 0) {
        return false;
    }
    out = value;
    return true;
}

// from_chars skips no blanks and takes no sign for an unsigned type, so " 5", "+5" and "-1" fail.
// "4294967296" fails as out of range, and "12x" because `end` stops before the x.
bool parseSeed(const std::string& text, std::uint32_t& out)
{
    const char* first = text.data();
    const char* last = first + text.size();
    auto [end, error] = std::from_chars(first, last, out);
    return !text.empty() && error == std::errc() && end == last;
}

// The tutorial is 0; the six files end with stage 60.
constexpr int kLastStage = 60;

// For a signed type from_chars does take a minus, so "-1" is read as a number and then refused by
// the range check, as is "61". By then `out` already holds the refused number; use it only when
// the result is true. The error text in parse spells out the 60, so it has to change along with
// kLastStage.
bool parseStage(const std::string& text, int& out)
{
    const char* first = text.data();
    const char* last = first + text.size();
    auto [end, error] = std::from_chars(first, last, out);
    return !text.empty() && error == std::errc() && end == last && out >= 0 && out <= kLastStage;
}

} // namespace

// When the result is false, `out` may hold the options read so far. If an option with a value is
// repeated, the last one counts. --help and --version just set their flags, so a bad argument
// behind them still fails the line.
bool CommandLine::parse(const std::vector<std::string>& args, Options& out, std::string& error)
{
    // An Options object used before must not carry old values into this parse.
    out = Options{};
    error.clear();
    for (std::size_t i = 0; i < args.size(); ++i) {
        // A reference to the option's own element: it still names the option after value() has
        // moved i to the next argument.
        const std::string& arg = args[i];
        // The value of an option that needs one.
        auto value = [&](std::string& into) {
            // An empty argument counts as a missing value. i has not moved yet, so the message
            // gives the option's position, counted from 1.
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = "argument " + std::to_string(i + 1) + " (" + arg + "): needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        std::string text;
        if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--verbose") {
            out.verbose = true;
        } else if (arg == "--data-dir") {
            if (!value(out.dataDir)) return false;
        } else if (arg == "--resources") {
            if (!value(out.resources)) return false;
        } else if (arg == "--base-url") {
            if (!value(out.baseUrl)) return false;
        } else if (arg == "--seed") {
            if (!value(text)) return false;
            std::uint32_t seed = 0;
            if (!parseSeed(text, seed)) {
                // value() has moved i by now, so the position is that of the value: for "--seed x"
                // the message says argument 2 (x).
                error = "argument " + std::to_string(i + 1) + " (" + text +
                        "): --seed takes a whole number from 0 to 4294967295";
                return false;
            }
            // Stored as an optional so that a seed of 0 differs from no seed; the same holds for
            // stage 0, the tutorial.
            out.seed = seed;
        } else if (arg == "--run-for") {
            if (!value(text)) return false;
            double seconds = 0;
            // 0 would mean no end at all: a headless run that nothing stops.
            if (!parseSeconds(text, seconds) || seconds <= 0) {
                error = "argument " + std::to_string(i + 1) + " (" + text +
                        "): --run-for takes a positive number of seconds";
                return false;
            }
            out.runFor = seconds;
        } else if (arg == "--screenshot") {
            if (!value(out.screenshot)) return false;
        } else if (arg == "--script") {
            if (!value(out.script)) return false;
        } else if (arg == "--stage") {
            if (!value(text)) return false;
            int stage = 0;
            if (!parseStage(text, stage)) {
                error = "argument " + std::to_string(i + 1) + " (" + text +
                        "): --stage takes a stage number from 0 (the tutorial) to 60";
                return false;
            }
            out.stage = stage;
        } else if (arg == "--check-content") {
            out.checkContent = true;
            // The directory may be left out: the next argument is taken unless it starts with two
            // dashes. rfind with position 0 looks at the start of the text only. With no
            // directory, checkContentDir stays empty, which stands for the packaged content.
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
                out.checkContentDir = args[++i];
            }
        } else if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--version") {
            out.version = true;
        } else {
            error = "argument " + std::to_string(i + 1) + " (" + arg + "): unknown option";
            return false;
        }
    }
    // Tested after the loop because options may come in any order, with --run-for behind
    // --screenshot. --check-content lifts the demand.
    if (!out.screenshot.empty() && !out.runFor && out.script.empty() && !out.checkContent) {
        // Without an end there is no last frame to save.
        error = "--screenshot needs --run-for or --script";
        return false;
    }
    return true;
}

// The step list has to match what ScriptPlayer::parse accepts, including the host events and key
// names in its tables.
std::string CommandLine::usage()
{
    return "Usage: talk_mystery [options]\n"
           "With no option the game opens its window and plays.\n"
           "\n"
           "  --headless              run without a display, on a fixed 1/60 s clock\n"
           "  --verbose               write the log on stderr as well as to talk_mystery.log\n"
           "  --data-dir DIR          writable directory for saves and logs ($TM_DATA_DIR)\n"
           "  --resources DIR         resource folder (pictures, sounds, content)\n"
           "  --base-url URL          app-master host ($TM_BASE_URL)\n"
           "  --seed N                seed of the random numbers\n"
           "  --run-for SECONDS       stop after that much game time\n"
           "  --screenshot FILE       save the last frame as a PNG (with --run-for or --script)\n"
           "  --script FILE           play the steps in FILE, one per line, then exit:\n"
           "                            wait SECONDS\n"
           "                            tap X Y\n"
           "                            drag X1 Y1 X2 Y2 SECONDS\n"
           "                            shot FILE\n"
           "                            host EVENT   (confirm_positive, confirm_negative,\n"
           "                                          adstir_callback_sccess, adstir_callback_failed)\n"
           "                            file N       on the stage select's file list: press file N\n"
           "                            stage N      on its stage list: press stage N's row\n"
           "                            reason       press start-reasoning, then the prompt's button\n"
           "                            line N       scroll to the chat row of script line N, tap it\n"
           "                            answer       press the answer button\n"
           "                            close        close the host's interstitial, else press the top\n"
           "                                         dialog's close or OK button (on the\n"
           "                                         tap-to-continue screen: tap the screen)\n"
           "                            press NAME   press the button of that name (top dialog first)\n"
           "                            key NAME     press a key: Enter, Space, Escape, PageUp, PageDown,\n"
           "                                         Home, End, Up, Down, Left, Right, F11, Alt+Enter,\n"
           "                                         Plus, Minus\n"
           "                            rclick X Y   the right mouse button at X Y\n"
           "                            wheel N X Y  N notches of the mouse wheel at X Y (positive: up)\n"
           "                          a press whose target is not on screen, is locked or\n"
           "                          lies under an ad of the host fails the script\n"
           "                          positions in design units (640 x 1136, origin bottom-left)\n"
           "  --stage N               open stage N above the title once it shows (0: the\n"
           "                          tutorial); a --script then starts with the stage\n"
           "  --check-content [DIR]   check the stage content (default: the packaged content)\n"
           "  --help                  this text\n"
           "  --version               the game's version\n"
           "\n"
           "In the game: Enter or Space reads on and presses a dialog's default button; Esc or\n"
           "the right button goes back; the wheel, PageUp, PageDown, Home, End and the arrows\n"
           "scroll the chat; F11 or Alt+Enter switches full screen.\n"
           "\n"
           "Exit status: 0 done, 1 content problems or a failed screenshot, 2 bad options or script\n"
           "or no display to open a window on, 3 the display was lost while playing.\n";
}
