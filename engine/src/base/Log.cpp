/*
 * Formats printf-style messages and sends each line to stderr, to a size-limited file and to a
 * sink callback, each of them optional. log and a failed logAssert both end in emit, which writes
 * under the mutex of one shared LogState; the setters take the same mutex. turnOver starts a fresh
 * file both when a path is set and when a line would exceed the limit. The sink is called after
 * the mutex is released, so a sink that calls back into the logger does not deadlock.
 */
#include "engine/Log.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/StringUtils.h"

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;
    LogSink sink;
    bool toStderr = true;
    std::FILE* file = nullptr; // owned
    std::string path;
    LogFileOptions options;
    // Bytes put into the current file since turnOver opened it; emit checks it against
    // options.maxBytes.
    std::uintmax_t written = 0;
};

// Never destroyed: objects that log from their destructors at exit still find it.
LogState& logState() {
    static LogState* state = new LogState();
    return *state;
}

std::string vformat(const char* fmt, va_list args) {
    va_list copy;
    // The measuring pass uses up the list it reads, so it gets a copy and args stays fresh for the
    // second pass.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0) {
        return {};
    }
    std::string out(static_cast<size_t>(n), '\0');
    // The extra byte is the terminating null, which lands on the string's own terminator.
    std::vsnprintf(out.data(), out.size() + 1, fmt, args);
    return out;
}

// "2024-05-01 13:02:03.456 ", local time.
std::string timestamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return std::string(text, n) + format(".%03d ", static_cast<int>(millis));
}

std::string numbered(const std::string& path, int n) { return path + "." + std::to_string(n); }

// Closes the file, moves it and its older copies up one place and opens a fresh one. Called
// with the mutex held.
bool turnOver(LogState& state) {
    if (state.file) {
        std::fclose(state.file);
        state.file = nullptr;
    }
    namespace fs = std::filesystem;
    std::error_code ignored;
    // With keep at 0 nothing is moved, and opening with "w" empties the old file.
    const int keep = std::max(0, state.options.keep);
    // Each rename replaces the copy above it, so the oldest one kept is dropped here.
    for (int n = keep; n >= 1; --n) {
        // With keep = 2, path.1 first becomes path.2, then path becomes path.1; the other order
        // would overwrite path.1 before it had moved.
        const std::string from = n == 1 ? state.path : numbered(state.path, n - 1);
        if (fs::exists(from, ignored)) {
            fs::rename(from, numbered(state.path, n), ignored);
        }
    }
    // "e": the browser and other children the game starts do not inherit it.
    state.file = std::fopen(state.path.c_str(), "we");
    state.written = 0;
    return state.file != nullptr;
}

void emit(LogLevel level, const std::string& line) {
    LogState& state = logState();
    LogSink sink;
    {
        std::lock_guard lock(state.mutex);
        const char* prefix = level == LogLevel::Assert ? "assert: " : "";
        if (state.toStderr) {
            std::fprintf(stderr, "%s%s\n", prefix, line.c_str());
        }
        if (state.file) {
            const std::string text = timestamp() + prefix + line + "\n";
            // An empty file takes a line of any length, so one longer than maxBytes does not cause
            // endless turning over. With maxBytes 100 and 90 written, a line of 10 bytes still
            // fits and one of 11 goes to a new file.
            if (state.written > 0 && state.written + text.size() > state.options.maxBytes) {
                turnOver(state);
            }
            // Checked again because turnOver leaves the file null when it cannot reopen the path.
            if (state.file) {
                std::fwrite(text.data(), 1, text.size(), state.file);
                std::fflush(state.file);
                state.written += text.size();
            }
        }
        sink = state.sink;
    }
    if (sink) {
        sink(level, line);
    }
}

} // namespace

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string out = vformat(fmt, args);
    va_end(args);
    return out;
}

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string line = vformat(fmt, args);
    va_end(args);
    emit(LogLevel::Debug, line);
}

void logAssert(bool condition, const std::string& message) {
    if (!condition) {
        emit(LogLevel::Assert, message);
    }
}

void setLogSink(LogSink sink) {
    LogState& state = logState();
    std::lock_guard lock(state.mutex);
    state.sink = std::move(sink);
}

void setLogToStderr(bool enabled) {
    LogState& state = logState();
    std::lock_guard lock(state.mutex);
    state.toStderr = enabled;
}

// An empty path switches file logging off and counts as success. Otherwise the result tells
// whether the new file could be opened.
bool setLogFile(const std::string& path, LogFileOptions options) {
    LogState& state = logState();
    std::lock_guard lock(state.mutex);
    if (state.file) {
        std::fclose(state.file);
        state.file = nullptr;
    }
    state.path = path;
    state.options = options;
    if (path.empty()) {
        return true;
    }
    return turnOver(state);
}

} // namespace engine
