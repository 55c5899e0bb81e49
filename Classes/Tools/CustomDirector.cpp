#include "Tools/CustomDirector.h"

#include "engine/Director.h"
#include "engine/Log.h"

engine::Scene* CustomDirector::removeTop(bool toRoot)
{
    engine::Director* director = engine::Director::getInstance();
    if (!director->getRunningScene()) {
        engine::logAssert(false, "running scene should not null");
        return nullptr;
    }
    auto& stack = director->sceneStackForCustomOperations();
    if (!stack.empty()) {
        stack.pop_back();
    }
    if (toRoot && stack.size() > 1) {
        // The scenes between the root and the old top are not on screen and never will be
        // again: stop what they still have scheduled, in case something else holds on to them.
        for (std::size_t i = 1; i < stack.size(); ++i) {
            if (stack[i].get() != director->getRunningScene()) {
                stack[i]->cleanup();
            }
        }
        stack.resize(1);
    }
    if (stack.empty()) {
        director->end();
        return nullptr;
    }
    return stack.back().get();
}

void CustomDirector::show(engine::Scene* transition, engine::Scene* target)
{
    engine::Director* director = engine::Director::getInstance();
    if (!transition) {
        director->setNextScene(target, true);
        return;
    }
    auto& stack = director->sceneStackForCustomOperations();
    stack.back() = transition;
    director->setNextScene(transition, true);
}
