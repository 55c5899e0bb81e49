/*
 * Counts the references to each object and deletes the object when release brings its count to
 * zero; a separate atomic counter tracks how many objects are alive in the process.
 */
#include "engine/Ref.h"

#include <atomic>

#include "engine/AutoreleasePool.h"
#include "engine/Log.h"

namespace engine {

namespace {
std::atomic<std::size_t> gLiveRefs{0};
}

Ref::Ref() { ++gLiveRefs; }

Ref::~Ref() { --gLiveRefs; }

void Ref::retain() {
    logAssert(referenceCount_ > 0, "retain on a released object");
    ++referenceCount_;
}

void Ref::release() {
    logAssert(referenceCount_ > 0, "release on a released object");
    if (--referenceCount_ == 0) {
        delete this;
    }
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

std::size_t Ref::liveCount() { return gLiveRefs.load(); }

} // namespace engine
