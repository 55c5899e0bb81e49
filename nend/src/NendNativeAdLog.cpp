/*
 * Filters the kit's messages by one process-wide level and passes the rest to the engine's log
 * with a common prefix.
 */
#include "nend_module/NendNativeAdLog.h"

#include <cstdarg>
#include <cstdio>

#include "engine/Log.h"

namespace nend_module {

namespace {
int gLevel = NendNativeAdLog::kError;
}

void NendNativeAdLog::setNativeLogLevel(int level) { gLevel = level; }

int NendNativeAdLog::getNativeLogLevel() { return gLevel; }

void NendNativeAdLog::log(int level, const char* format, ...)
{
    // With the level at kError, kInfo messages stop here before any formatting. A message logged
    // at kNone is never written.
    if (level <= kNone || level > gLevel) {
        return;
    }
    // vsnprintf ends the text within the buffer, so a message longer than 511 bytes is cut.
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    engine::log("nend_module: %s", line);
}

} // namespace nend_module
