#pragma once

#include <vector>

namespace engine {

class Ref;

// Holds references handed over by Ref::autorelease() until the next drain. The director drains
// the pool once per frame; tests that build nodes outside a frame drain it themselves.
class AutoreleasePool {
public:
    static AutoreleasePool& current();

    void add(Ref* object);
    // Releases every object added since the last drain (objects added while draining wait for
    // the next drain).
    void drain();
    bool contains(const Ref* object) const;
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

} // namespace engine
