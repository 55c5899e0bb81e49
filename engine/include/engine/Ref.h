#pragma once

#include <cstddef>

namespace engine {

// Intrusive reference count shared by every scene-graph object.
//
// A new object starts with one reference owned by its creator. `create()` factories hand that
// reference to the autorelease pool, which drops it when the pool is drained at the end of the
// frame; whoever wants the object to live longer (a parent node, a cache, a RefPtr) retains it.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    // Drops one reference; the object is deleted when the last one goes.
    void release();
    // Hands one reference to the current autorelease pool. Returns this for chaining.
    Ref* autorelease();

    unsigned int getReferenceCount() const { return referenceCount_; }

    // Number of Ref objects alive in the process, for leak checks in tests.
    static std::size_t liveCount();

protected:
    Ref();
    virtual ~Ref();

private:
    unsigned int referenceCount_ = 1;
};

} // namespace engine
