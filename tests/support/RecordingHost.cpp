/*
 * Stands in for the host side of the bridge and keeps a log of what was called. A call is checked
 * against a table of method signatures filled from HostCalls; a match is recorded and then passed
 * to the reaction set for that name, and a mismatch goes to the failed lookups.
 */
#include "RecordingHost.h"

#include "Manager/HostCalls.h"
#include "Manager/NativeManager.h"

RecordingHost::RecordingHost() : hostClass_(HostCalls::kHostClass)
{
    for (const HostCalls::Method& method : HostCalls::all()) {
        // Keyed by name alone, so a name has one signature and a later entry replaces an earlier
        // one.
        methods_[method.name] = method.signature;
    }
}

bool RecordingHost::knows(const std::string& cls, const std::string& name,
                          const std::string& signature) const
{
    auto it = methods_.find(name);
    return cls == hostClass_ && it != methods_.end() && it->second == signature;
}

bool RecordingHost::hasStaticMethod(const std::string& cls, const std::string& name,
                                    const std::string& signature)
{
    // Only asks: a miss here is not added to failedLookups_, unlike one in callStatic().
    return knows(cls, name, signature);
}

std::optional<engine::HostValue> RecordingHost::callStatic(const std::string& cls, const std::string& name,
                                                           const std::string& signature,
                                                           const std::vector<engine::HostValue>& args)
{
    if (!knows(cls, name, signature)) {
        failedLookups_.push_back(cls + "." + name + " " + signature);
        return std::nullopt;
    }
    calls_.push_back(Call{cls, name, signature, args});
    auto reaction = reactions_.find(name);
    if (reaction != reactions_.end() && reaction->second) {
        // Copies: the reaction may replace itself or make more calls.
        Reaction run = reaction->second;
        // A nested call can make calls_ reallocate, which would leave a reference to its last
        // element dangling.
        Call call = calls_.back();
        run(call);
    }
    // Holds a default HostValue; an empty optional would look like a failed lookup.
    return std::optional<engine::HostValue>(std::in_place);
}

bool RecordingHost::answer(const std::string& eventName)
{
    return NativeManager::dispatchHostAnswer(eventName);
}

std::vector<RecordingHost::Call> RecordingHost::callsTo(const std::string& method) const
{
    std::vector<Call> found;
    for (const Call& call : calls_) {
        if (call.method == method) {
            found.push_back(call);
        }
    }
    return found;
}

void RecordingHost::clear()
{
    // Only the logs are emptied; methods and reactions stay in force.
    calls_.clear();
    failedLookups_.clear();
}

std::string toString(const RecordingHost::Call& call)
{
    std::string text = call.method + call.signature + "(";
    for (size_t i = 0; i < call.args.size(); ++i) {
        text += (i ? ", " : "") + engine::toString(call.args[i]);
    }
    return text + ")";
}
