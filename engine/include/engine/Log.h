#pragma once

#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Debug, Assert };

// The debug log: one line per call, printf-style. Written to stderr and to the sink, if any.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The non-fatal assertion log: when `condition` is false, writes `message` and goes on.
void logAssert(bool condition, const std::string& message);

// Receives every log line (without a trailing newline). Tests install one to assert on lines;
// pass an empty function to remove it. Main thread only.
using LogSink = std::function<void(LogLevel, const std::string&)>;
void setLogSink(LogSink sink);

// Turns the stderr copy off (the sink still receives every line); the game's --quiet and noisy
// tests use it.
void setLogToStderr(bool enabled);

} // namespace engine
