#include "engine/CallFunc.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* action = new CallFunc();
    action->function_ = std::move(function);
    action->autorelease();
    return action;
}

void CallFunc::update(float) {
    if (function_) {
        // A copy: the function may stop this action, or destroy whatever holds it.
        auto function = function_;
        function();
    }
}

} // namespace engine
