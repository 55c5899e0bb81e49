/*
 * Holds a touch's id with its start, previous and current points; a move must save the current
 * point before overwriting it.
 */
#include "engine/Touch.h"

namespace engine {

Touch* Touch::create(int id, Vec2 location) {
    auto* touch = new Touch(id, location);
    touch->autorelease();
    return touch;
}

Touch::Touch(int id, Vec2 location)
    : id_(id), location_(location), previous_(location), start_(location) {}

void Touch::setLocation(Vec2 location) {
    previous_ = location_;
    location_ = location;
}

} // namespace engine
