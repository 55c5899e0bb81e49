#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "engine/StringUtils.h"

namespace engine {

namespace {

std::mutex gLogMutex;
LogSink gSink;
bool gToStderr = true;

std::string vformat(const char* fmt, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0) {
        return {};
    }
    std::string out(static_cast<size_t>(n), '\0');
    std::vsnprintf(out.data(), out.size() + 1, fmt, args);
    return out;
}

void emit(LogLevel level, const std::string& line) {
    LogSink sink;
    {
        std::lock_guard lock(gLogMutex);
        if (gToStderr) {
            std::fprintf(stderr, "%s%s\n", level == LogLevel::Assert ? "assert: " : "", line.c_str());
        }
        sink = gSink;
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
    std::lock_guard lock(gLogMutex);
    gSink = std::move(sink);
}

void setLogToStderr(bool enabled) {
    std::lock_guard lock(gLogMutex);
    gToStderr = enabled;
}

} // namespace engine
