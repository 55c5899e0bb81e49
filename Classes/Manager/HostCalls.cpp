/*
 * Holds the fixed table of host methods and the helpers that describe calls in terms of HostKind.
 * A row can be reached by id, as a direct index, or by host name, as a linear search.
 * parseSignature() turns JNI text into kinds and kindOf() does the same for a value, so both can
 * be compared with a row's args and result.
 */
#include "Manager/HostCalls.h"

#include <array>

namespace {

using Id = HostCalls::Id;
using Kind = HostKind;

// The rows of kMethods hold spans onto these arrays, not copies, so the arrays need static
// storage.
constexpr Kind kFloatBool[] = {Kind::Float, Kind::Bool};
constexpr Kind kString1[] = {Kind::String};
constexpr Kind kString2[] = {Kind::String, Kind::String};
constexpr Kind kString3[] = {Kind::String, Kind::String, Kind::String};

constexpr const char* kSignatureString1 = "(Ljava/lang/String;)V";
constexpr const char* kSignatureString2 = "(Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kSignatureString3 = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

// A new Id needs a row at the same position and a larger array size. The signature and the kinds
// of a row are written separately and must agree: "(FZ)V" goes with Float, then Bool.
constexpr std::array<HostCalls::Method, 9> kMethods = {{
    {Id::showRectangle, "showRectangle", "(FZ)V", kFloatBool, Kind::Void},
    {Id::hideRectangle, "hideRectangle", "()V", {}, Kind::Void},
    {Id::shareTwitter, "shareTwitter", kSignatureString2, kString2, Kind::Void},
    {Id::openURL, "openURL", kSignatureString1, kString1, Kind::Void},
    {Id::showAdstir, "showAdstir", "()V", {}, Kind::Void},
    {Id::confirmMessage, "confirmMessage", kSignatureString3, kString3, Kind::Void},
    {Id::sendScreen, "sendScreen", kSignatureString1, kString1, Kind::Void},
    {Id::sendEvent, "sendEvent", kSignatureString3, kString3, Kind::Void},
    {Id::showInterstitial, "showInterstitial", "()V", {}, Kind::Void},
}};

// get() indexes by Id.
constexpr bool inIdOrder()
{
    for (std::size_t i = 0; i < kMethods.size(); ++i) {
        // A row left out at the end is filled with zeros, so its id is 0 instead of 8 and the
        // build stops.
        if (kMethods[i].id != static_cast<Id>(i)) {
            return false;
        }
    }
    return true;
}
static_assert(inIdOrder(), "host methods must be listed in the order of HostCalls::Id");

constexpr std::string_view kJavaString = "Ljava/lang/String;";

} // namespace

std::span<const HostCalls::Method> HostCalls::all()
{
    return kMethods;
}

const HostCalls::Method& HostCalls::get(Id id)
{
    return kMethods[static_cast<std::size_t>(id)];
}

const HostCalls::Method* HostCalls::find(std::string_view name)
{
    for (const Method& method : kMethods) {
        if (name == method.name) {
            return &method;
        }
    }
    return nullptr;
}

// One pass with a shared index. For "(FZ)V", F and Z are read at 1 and 2, the bracket is at 3, V
// is the result at 4, and the index ends at 5, the length, giving {Float, Bool} and Void.
std::optional<HostCalls::Signature> HostCalls::parseSignature(std::string_view signature)
{
    if (signature.empty() || signature.front() != '(') {
        return std::nullopt;
    }
    std::size_t i = 1;
    // Moves the shared index past one type on success and leaves it in place on failure.
    auto readType = [&](Kind& kind) {
        if (i >= signature.size()) {
            return false;
        }
        switch (signature[i]) {
        case 'Z': kind = Kind::Bool; break;
        case 'I': kind = Kind::Int; break;
        case 'F': kind = Kind::Float; break;
        case 'V': kind = Kind::Void; break;
        default:
            // substr() shortens its result near the end of the text, so a cut-off class name
            // compares unequal and is refused.
            if (signature.substr(i, kJavaString.size()) != kJavaString) {
                return false;
            }
            kind = Kind::String;
            // Skips the whole class name, hence the return before the single-character step below.
            i += kJavaString.size();
            return true;
        }
        ++i;
        return true;
    };
    Signature parsed;
    while (i < signature.size() && signature[i] != ')') {
        Kind kind = Kind::Void;
        // readType() accepts V because a result may be void; as a parameter it is refused here, so
        // "(V)V" gives nothing.
        if (!readType(kind) || kind == Kind::Void) {
            return std::nullopt;
        }
        parsed.params.push_back(kind);
    }
    // The loop ran out of text without meeting a closing bracket, as with "(FZ".
    if (i >= signature.size()) {
        return std::nullopt;
    }
    ++i; // ')'
    // Exactly one result must follow and end the text: "()" has none and "()VV" has one character
    // too many.
    if (!readType(parsed.result) || i != signature.size()) {
        return std::nullopt;
    }
    return parsed;
}

HostKind HostCalls::kindOf(const engine::HostValue& value)
{
    // Each alternative has its own overload. A type added to HostValue needs one too, or an
    // implicit conversion could report it as another kind.
    struct KindOf {
        Kind operator()(std::monostate) const { return Kind::Void; }
        Kind operator()(bool) const { return Kind::Bool; }
        Kind operator()(int) const { return Kind::Int; }
        Kind operator()(float) const { return Kind::Float; }
        Kind operator()(const std::string&) const { return Kind::String; }
    };
    return std::visit(KindOf{}, value);
}
