// Named custom events: synchronous dispatch with a payload, removal by listener or by name,
// and listeners added or removed while a dispatch runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/EventCustom.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerCustom.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/testing/Harness.h"

namespace {

using engine::EventCustom;
using engine::EventDispatcher;
using engine::EventListenerCustom;
using engine::testing::Harness;

// Checks the dispatcher by the order in which listeners write their names into a shared list. Most
// tests register through listen(), dispatch by name and compare calls at once, with no frame
// stepped in between, because a dispatch runs its listeners before it returns. Listeners that must
// act during a dispatch are written out as lambdas. Only the test that binds a listener to a node
// needs a running scene from the harness.
class CustomEventTest : public ::testing::Test {
protected:
    Harness harness;
    // Members are initialised in the order they are declared, so the harness is up before the
    // Director is asked for its dispatcher.
    EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    std::vector<std::string> calls;

    // The name is captured by value because the listener outlives this call. The returned pointer
    // is what removal of a single listener needs.
    EventListenerCustom* listen(const std::string& event, const std::string& name) {
        return dispatcher->addCustomEventListener(event, [this, name](EventCustom*) {
            calls.push_back(name);
        });
    }
};

TEST_F(CustomEventTest, DeliversSynchronouslyWithThePayloadToListenersOfThatName) {
    std::string received;
    dispatcher->addCustomEventListener("confirm_positive", [&](EventCustom* event) {
        EXPECT_EQ(event->getEventName(), "confirm_positive");
        // The payload travels as an untyped pointer, so the cast must name exactly the type that
        // the dispatching side passed.
        received = *static_cast<std::string*>(event->getUserData());
    });
    listen("confirm_negative", "negative");
    // A local is enough as payload: the listener reads it before dispatchCustomEvent returns.
    std::string payload = "ok";
    dispatcher->dispatchCustomEvent("confirm_positive", &payload);
    EXPECT_EQ(received, "ok");
    EXPECT_TRUE(calls.empty());
}

TEST_F(CustomEventTest, RemovesOneListenerOrEveryListenerOfAName) {
    EventListenerCustom* first = listen("adstir_callback_sccess", "first");
    listen("adstir_callback_sccess", "second");
    listen("adstir_callback_failed", "failed");

    // Removal by pointer takes one listener and leaves the other under the same name.
    dispatcher->removeEventListener(first);
    dispatcher->dispatchCustomEvent("adstir_callback_sccess");
    EXPECT_EQ(calls, (std::vector<std::string>{"second"}));

    calls.clear();
    // Removal by name clears that name alone, so the listener for the failed event still answers.
    dispatcher->removeCustomEventListeners("adstir_callback_sccess");
    dispatcher->dispatchCustomEvent("adstir_callback_sccess");
    dispatcher->dispatchCustomEvent("adstir_callback_failed");
    EXPECT_EQ(calls, (std::vector<std::string>{"failed"}));
}

// The game's dialogs remove every listener of a name from inside one of those listeners and
// register the next ones in the same callback.
TEST_F(CustomEventTest, AddingAndRemovingDuringADispatchIsSafe) {
    listen("e", "before");
    dispatcher->addCustomEventListener("e", [this](EventCustom*) {
        calls.push_back("remover");
        // The lambda goes on using its captured fixture after this call, so the callback being run
        // has to outlive the listener it was registered with.
        dispatcher->removeCustomEventListeners("e"); // destroys this very listener's original
        listen("e", "added");
    });
    // Registered before the dispatch but removed before its turn, so it must never be called.
    listen("e", "after");

    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(calls, (std::vector<std::string>{"before", "remover"}))
        << "removed listeners are skipped, new ones wait for the next dispatch";

    calls.clear();
    // Of the four listeners registered so far, only the one added inside the callback is left.
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(calls, (std::vector<std::string>{"added"}));
}

TEST_F(CustomEventTest, NestedDispatchFromAListener) {
    dispatcher->addCustomEventListener("outer", [this](EventCustom*) {
        calls.push_back("outer");
        // The inner dispatch runs to its end inside the outer listener, so the dispatcher must
        // cope with being entered again.
        dispatcher->dispatchCustomEvent("inner");
    });
    listen("inner", "inner");
    dispatcher->dispatchCustomEvent("outer");
    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(CustomEventTest, ListenerBoundToANodeGoesWithIt) {
    auto* node = engine::Node::create();
    // Created apart from the dispatcher, since the convenience call used elsewhere takes no node
    // to bind to.
    auto* listener = EventListenerCustom::create("e", [this](EventCustom*) { calls.push_back("node"); });
    dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(node);
    // The node has to be in a running scene before the first dispatch, which is expected to reach
    // it.
    harness.runScene(scene);
    dispatcher->dispatchCustomEvent("e");
    node->removeFromParent(); // destroyed: its listener is unregistered
    dispatcher->dispatchCustomEvent("e");
    EXPECT_EQ(calls, (std::vector<std::string>{"node"}));
    // Counts the dispatcher's listeners as a whole, so a leftover of any kind would show here.
    EXPECT_EQ(dispatcher->getListenerCount(), 0u);
}

} // namespace
