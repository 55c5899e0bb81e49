#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Log.h"

namespace fuzz {

// The input as text; the log stays quiet so that a run is not paced by stderr.
inline std::string begin(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        engine::setLogToStderr(false);
        return true;
    }();
    (void)quiet;
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A broken invariant: crash so that libFuzzer keeps the input.
inline void check(bool condition)
{
    if (!condition) {
        __builtin_trap();
    }
}

} // namespace fuzz
