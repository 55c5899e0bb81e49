#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// One argument or result of a host call: nothing (void), a boolean, an int, a float or a
// UTF-8 string. The JNI signature of the call says which Java type each one becomes.
using HostValue = std::variant<std::monostate, bool, int, float, std::string>;

// The host that owns what the game cannot do itself (ads, sharing, system dialogs, analytics,
// the browser). The game reaches it through static methods of a host class, named by class,
// method name and JNI signature ("(Ljava/lang/String;)V"). Backends: JNI on the phone, the
// desktop host for players at a computer, a recording host for tests.
//
// Main thread only. Nothing is cached between calls by the callers.
class HostBridge {
public:
    virtual ~HostBridge();

    // Whether the host has that static method with exactly that signature.
    virtual bool hasStaticMethod(const std::string& cls, const std::string& name,
                                 const std::string& signature) = 0;

    // Looks the method up and calls it with `args` (in order). Returns nothing (std::nullopt)
    // when the method does not exist: then nothing was called. A void method returns
    // std::monostate.
    virtual std::optional<HostValue> callStatic(const std::string& cls, const std::string& name,
                                                const std::string& signature,
                                                const std::vector<HostValue>& args) = 0;

    // The installed host, or null when there is none (every host call is then a no-op).
    static HostBridge* current();
    // Installs `host` (null removes it); the previous host is destroyed.
    static void setCurrent(std::unique_ptr<HostBridge> host);
};

// A readable form of a value for logs and test messages: void, true, 3, 1.5f, "text".
std::string toString(const HostValue& value);

} // namespace engine
