#pragma once

#include "engine/Ref.h"
#include "engine/Vec2.h"

namespace engine {

// One finger (or the mouse button) on the screen. Locations are in world design units.
class Touch : public Ref {
public:
    static Touch* create(int id, Vec2 location);

    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    // Location minus the previous location.
    Vec2 getDelta() const { return location_ - previous_; }

    // Moves the touch: the current location becomes the previous one.
    void setLocation(Vec2 location);

private:
    Touch(int id, Vec2 location);

    int id_;
    Vec2 location_;
    Vec2 previous_;
    Vec2 start_;
};

} // namespace engine
