/*
 * Checks the game's table of host methods against an independent copy of the wire format, and
 * checks the signature parser on its own. The first test compares names and signatures, the second
 * ties each signature to the argument kinds listed beside it, and the third feeds the parser
 * accepted and refused strings. Together they catch a table entry whose signature and kinds have
 * drifted apart.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Manager/HostCalls.h"

namespace {

using Kind = HostKind;

// The wire format the host activity was written against, spelled out here once and
// independently of the game's table.
struct HostMethodOnTheWire {
    const char* name;
    const char* signature;
};
// A change to the game's table has to be repeated here by hand; deriving these rows from HostCalls
// would make the comparison prove nothing.
const HostMethodOnTheWire kWire[] = {
    {"showRectangle", "(FZ)V"},
    {"hideRectangle", "()V"},
    {"shareTwitter", "(Ljava/lang/String;Ljava/lang/String;)V"},
    {"openURL", "(Ljava/lang/String;)V"},
    {"showAdstir", "()V"},
    {"confirmMessage", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
    {"sendScreen", "(Ljava/lang/String;)V"},
    {"sendEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
    {"showInterstitial", "()V"},
};

TEST(HostCalls, TableHoldsExactlyTheHostMethodsOfTheWire)
{
    for (const HostMethodOnTheWire& wire : kWire) {
        SCOPED_TRACE(wire.name);
        const HostCalls::Method* method = HostCalls::find(wire.name);
        // The fatal form stops the test before the null pointer would be used in the next lines.
        ASSERT_NE(method, nullptr);
        EXPECT_STREQ(method->name, wire.name);
        EXPECT_STREQ(method->signature, wire.signature);
    }
    // Nothing the host lacks: no tenth method, and the game's own spelling of the
    // interstitial call is not a host method.
    EXPECT_EQ(HostCalls::all().size(), std::size(kWire));
    EXPECT_EQ(HostCalls::find("showIntestitial"), nullptr);
}

// For showRectangle, "(FZ)V" has to give the parameters Float and Bool and the result Void, the
// same as the kinds the table lists for it.
TEST(HostCalls, EachSignatureParsesToTheListedKinds)
{
    for (const HostCalls::Method& method : HostCalls::all()) {
        SCOPED_TRACE(method.name);
        const std::optional<HostCalls::Signature> parsed = HostCalls::parseSignature(method.signature);
        ASSERT_TRUE(parsed.has_value()) << method.signature;
        EXPECT_EQ(parsed->params, std::vector<Kind>(method.args.begin(), method.args.end()));
        EXPECT_EQ(parsed->result, method.result);
    }
}

TEST(HostCalls, SignatureParserReadsOnlyTheTypesTheBridgeConverts)
{
    struct Case {
        const char* signature;
        // An empty vector means a valid signature without parameters, which is different from
        // nullopt, a signature that must be refused.
        std::optional<std::vector<Kind>> params; // nothing: refused
        Kind result = Kind::Void;
    };
    // The first seven rows are accepted, the rest refused. V is valid as a result but not as a
    // parameter, exactly one result must follow the closing parenthesis, and a class name needs
    // its closing semicolon. Long, double, arrays and classes other than String are refused even
    // though they are valid JNI types.
    const Case cases[] = {
        {"()V", std::vector<Kind>{}},
        {"(ZIF)V", std::vector<Kind>{Kind::Bool, Kind::Int, Kind::Float}},
        {"(FLjava/lang/String;Z)V", std::vector<Kind>{Kind::Float, Kind::String, Kind::Bool}},
        {"(Ljava/lang/String;)Ljava/lang/String;", std::vector<Kind>{Kind::String}, Kind::String},
        {"()Z", std::vector<Kind>{}, Kind::Bool},
        {"()I", std::vector<Kind>{}, Kind::Int},
        {"()F", std::vector<Kind>{}, Kind::Float},
        {"", std::nullopt},
        {"V", std::nullopt},
        {"()", std::nullopt},
        {"(F", std::nullopt},
        {"F)V", std::nullopt},
        {"()VV", std::nullopt},
        {"(V)V", std::nullopt},
        {"(J)V", std::nullopt},
        {"(D)V", std::nullopt},
        {"([I)V", std::nullopt},
        {"(Ljava/lang/Object;)V", std::nullopt},
        {"(Ljava/lang/String)V", std::nullopt},
        {"(Ljava/lang/String;", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signature);
        const std::optional<HostCalls::Signature> parsed = HostCalls::parseSignature(c.signature);
        // A mismatch ends the test here, so below this line a parsed signature always has expected
        // parameters to compare with.
        ASSERT_EQ(parsed.has_value(), c.params.has_value());
        if (parsed) {
            EXPECT_EQ(parsed->params, *c.params);
            EXPECT_EQ(parsed->result, c.result);
        }
    }
}

} // namespace
