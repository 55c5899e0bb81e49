#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/HostBridge.h"

// What one argument or the result of a host method is, as an engine::HostValue carries it.
enum class HostKind { Void, Bool, Int, Float, String };

// The static methods of the host activity that the game calls: name, JNI signature (the wire
// format between library and host) and what goes in and comes out. NativeManager calls from
// this table and the hosts answer from it, so a name or signature is written here only.
class HostCalls {
public:
    // The host activity class, as JNI names it.
    static constexpr const char* kHostClass = "net/talkmystery/TalkMysteryActivity";

    enum class Id {
        showRectangle,
        hideRectangle,
        shareTwitter,
        openURL,
        showAdstir,
        confirmMessage,
        sendScreen,
        sendEvent,
        showInterstitial,
    };

    struct Method {
        Id id;
        const char* name;
        const char* signature;
        // Argument kinds in call order.
        std::span<const HostKind> args;
        HostKind result;
    };

    // Every host method, in the order of Id.
    static std::span<const Method> all();
    static const Method& get(Id id);
    // The method of that host name, or null.
    static const Method* find(std::string_view name);

    struct Signature {
        std::vector<HostKind> params;
        HostKind result = HostKind::Void;
    };
    // The parameter and result kinds of a JNI signature such as "(FZ)V"; nothing when the
    // signature is malformed or holds a type other than Z, I, F, Ljava/lang/String; (and V as
    // the result).
    static std::optional<Signature> parseSignature(std::string_view signature);
    // The kind of a value (Void for std::monostate).
    static HostKind kindOf(const engine::HostValue& value);

    HostCalls() = delete;
};
