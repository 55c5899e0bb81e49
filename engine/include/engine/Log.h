#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Debug, Assert };

// The debug log: one line per call, printf-style. Each line goes to the sink (if any), to the
// log file (if one is open) and to stderr (unless that is turned off).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The non-fatal assertion log: when `condition` is false, writes `message` and goes on.
void logAssert(bool condition, const std::string& message);

// Receives every log line (without a trailing newline). Tests install one to assert on lines;
// pass an empty function to remove it. Main thread only.
using LogSink = std::function<void(LogLevel, const std::string&)>;
void setLogSink(LogSink sink);

// The stderr copy. On by default, so test binaries and tools show their log as they run; the
// desktop game turns it off (its --verbose keeps it) and writes a log file instead.
void setLogToStderr(bool enabled);

struct LogFileOptions {
    // A file that would grow past this many bytes is turned over before the line is written.
    std::uintmax_t maxBytes = 1024 * 1024;
    // Older files kept beside the current one: `path`.1 (the newest) to `path`.<keep>.
    int keep = 2;
};

// Writes every line, after its local time, to the file at `path` as well. Each call starts a
// fresh file: the one already there becomes `path`.1, the older copies move up one and the
// oldest beyond `keep` is dropped; a file that reaches the size cap is turned over the same way.
// Lines reach the file as they are written, so a process that ends abruptly loses none. ""
// closes the file. False when the file cannot be written (lines then go only to the sink and
// stderr).
[[nodiscard]] bool setLogFile(const std::string& path, LogFileOptions options = {});

} // namespace engine
