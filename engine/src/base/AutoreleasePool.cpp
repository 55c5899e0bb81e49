/*
 * Holds plain pointers and releases each one once per add at the next drain, so an object added
 * twice is released twice.
 */
#include "engine/AutoreleasePool.h"

#include <algorithm>

#include "engine/Ref.h"

namespace engine {

AutoreleasePool& AutoreleasePool::current() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Ref* object) { objects_.push_back(object); }

void AutoreleasePool::drain() {
    // Releasing may destroy objects whose destructors autorelease others; those wait.
    std::vector<Ref*> objects;
    // Swapping first also keeps the loop's iterators valid when a release calls add.
    objects.swap(objects_);
    for (Ref* object : objects) {
        object->release();
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

} // namespace engine
