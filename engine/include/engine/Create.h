#pragma once

#include <functional>

namespace engine {

// The second half of two-phase creation: runs `init` on a freshly allocated object and returns
// it autoreleased, or releases it and returns null when `init` fails.
//
//     return engine::createWith(new Talk(), [&](Talk& t) { return t.initWithStamp(yes); });
template <typename T, typename Init>
T* createWith(T* object, Init&& init) {
    if (object && std::invoke(std::forward<Init>(init), *object)) {
        object->autorelease();
        return object;
    }
    if (object) {
        object->release();
    }
    return nullptr;
}

} // namespace engine
