#include "engine/RemoveSelf.h"

#include "engine/Node.h"

namespace engine {

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* action = new RemoveSelf();
    action->cleanup_ = cleanup;
    action->autorelease();
    return action;
}

void RemoveSelf::update(float) {
    if (target_) {
        target_->removeFromParentAndCleanup(cleanup_);
    }
}

} // namespace engine
