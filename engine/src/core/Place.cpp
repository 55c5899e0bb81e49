#include "engine/Place.h"

#include "engine/Node.h"

namespace engine {

Place* Place::create(const Vec2& position) {
    auto* action = new Place();
    action->position_ = position;
    action->autorelease();
    return action;
}

void Place::update(float) {
    if (target_) {
        target_->setPosition(position_);
    }
}

} // namespace engine
