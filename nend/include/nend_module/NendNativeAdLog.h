#pragma once

namespace nend_module {

// How much the kit writes to the engine's debug log. Level 1 (errors) is what the game sets.
class NendNativeAdLog {
public:
    static constexpr int kNone = 0;
    static constexpr int kError = 1;
    static constexpr int kInfo = 2;
    static constexpr int kDebug = 3;

    static void setNativeLogLevel(int level);
    static int getNativeLogLevel();
    // One line prefixed "nend_module: " when `level` is within the verbosity set.
    static void log(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

    NendNativeAdLog() = delete;
};

} // namespace nend_module
