#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/HostBridge.h"

// A host for tests. It knows the host activity's static methods with their signatures, as
// HostCalls lists them (a test may take any away or change one), records every call it
// receives, and can answer a call at once or fire the entry points later, as the phone's host
// would.
class RecordingHost : public engine::HostBridge {
public:
    struct Call {
        std::string cls;
        std::string method;
        std::string signature;
        std::vector<engine::HostValue> args;

        bool operator==(const Call&) const = default;
    };
    using Reaction = std::function<void(const Call&)>;

    RecordingHost();

    bool hasStaticMethod(const std::string& cls, const std::string& name,
                         const std::string& signature) override;
    std::optional<engine::HostValue> callStatic(const std::string& cls, const std::string& name,
                                                const std::string& signature,
                                                const std::vector<engine::HostValue>& args) override;

    // The host class it answers for; calls to any other class find nothing.
    void setHostClass(std::string cls) { hostClass_ = std::move(cls); }
    // Adds a static method (or changes its signature).
    void addMethod(const std::string& name, const std::string& signature) { methods_[name] = signature; }
    // The host lacks this method from now on.
    void removeMethod(const std::string& name) { methods_.erase(name); }

    // Runs `reaction` inside each later call of `method`, after it is recorded (for example
    // to fire an entry point synchronously, or to check what the game did before returning).
    void onCall(const std::string& method, Reaction reaction) { reactions_[method] = std::move(reaction); }
    // Fires the entry point of an event name ("confirm_positive" ...), as the host would.
    static bool answer(const std::string& eventName);

    // Every call that reached a method, oldest first.
    const std::vector<Call>& calls() const { return calls_; }
    std::vector<Call> callsTo(const std::string& method) const;
    // Every lookup that found nothing, as "class.method signature".
    const std::vector<std::string>& failedLookups() const { return failedLookups_; }
    void clear();

private:
    bool knows(const std::string& cls, const std::string& name, const std::string& signature) const;

    std::string hostClass_;
    std::map<std::string, std::string> methods_;
    std::map<std::string, Reaction> reactions_;
    std::vector<Call> calls_;
    std::vector<std::string> failedLookups_;
};

// Readable form for test messages: showRectangle(FZ)V(568f, true).
std::string toString(const RecordingHost::Call& call);
