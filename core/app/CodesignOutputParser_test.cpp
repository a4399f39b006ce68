/*
 * Feeds parse() sample codesign reports and compares both the parsed fields and summary(). The
 * samples are an ad-hoc build, a developer-signed copy with indented lines and three Authority
 * entries, and edge cases for repeated keys, where the ad-hoc flag comes from, and empty input.
 */
#include "core/app/CodesignOutputParser.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(CodesignOutputParserTest, AdhocBuild) {
    const auto details = CodesignOutputParser::parse(
        "Executable=/Users/me/Applications/Kelo.app/Contents/MacOS/Kelo\n"
        "Identifier=app.kelo.Kelo\n"
        "Format=app bundle with Mach-O thin (arm64)\n"
        "CodeDirectory v=20400 size=1234 flags=0x20002(adhoc,linker-signed) hashes=28+7 location=embedded\n"
        "Signature=adhoc\n"
        "Info.plist entries=24\n"
        "TeamIdentifier=not set\n");
    // Aggregate order is identifier, authorities, teamIdentifier, signature, adhoc; "not set"
    // leaves the team empty, and the lines parse() does not know are dropped.
    EXPECT_EQ(details, (CodesignDetails{"app.kelo.Kelo", {}, std::nullopt, "adhoc", true}));
    EXPECT_EQ(details.summary(),
              "Identifier=app.kelo.Kelo; Authority=ad-hoc (sem identidade fixa); TeamIdentifier=(sem team); "
              "Signature=adhoc");
}

TEST(CodesignOutputParserTest, DeveloperSignedWithIndentedLines) {
    const auto details =
        CodesignOutputParser::parse("  Identifier=app.kelo.Kelo\n"
                                    "\tAuthority=Apple Development: Ana (ABCDE12345)\n"
                                    "Authority=Apple Worldwide Developer Relations Certification Authority\n"
                                    "Authority=Apple Root CA\n"
                                    "TeamIdentifier=XYZ987\n"
                                    "Signature size=4790\n"
                                    "CodeDirectory v=20500 size=900 flags=0x10000(runtime) hashes=17+7\n");
    EXPECT_EQ(details.identifier, "app.kelo.Kelo");
    // Leading spaces and tabs are trimmed before prefix matching, and the Authority lines keep
    // their report order.
    EXPECT_EQ(
        details.authorities,
        (std::vector<std::string>{"Apple Development: Ana (ABCDE12345)",
                                  "Apple Worldwide Developer Relations Certification Authority", "Apple Root CA"}));
    EXPECT_EQ(details.teamIdentifier, "XYZ987");
    EXPECT_EQ(details.signature, std::nullopt);  // "Signature size=" is another line
    EXPECT_FALSE(details.adhoc);
    EXPECT_EQ(details.summary(),
              "Identifier=app.kelo.Kelo; Authority=Apple Development: Ana (ABCDE12345); TeamIdentifier=XYZ987; "
              "Signature=?");
}

TEST(CodesignOutputParserTest, AdhocFromTheCodeDirectoryAloneAndNeverUndone) {
    // The CodeDirectory flags set adhoc first. The later "Signature=Developer ID" replaces the
    // signature text but leaves the flag on. Repeated Identifier lines keep the last one, and the
    // final "not set" clears T1.
    auto details = CodesignOutputParser::parse("CodeDirectory v=20400 size=1 flags=0x2(adhoc) hashes=1\n"
                                               "Signature=ADHOC\n"
                                               "Signature=Developer ID\n"
                                               "Identifier=first\nIdentifier=second\n"
                                               "TeamIdentifier=T1\nTeamIdentifier=not set\n");
    EXPECT_TRUE(details.adhoc);
    EXPECT_EQ(details.signature, "Developer ID");
    EXPECT_EQ(details.identifier, "second");
    EXPECT_EQ(details.teamIdentifier, std::nullopt);
    // "adhoc" without "flags=" says nothing.
    EXPECT_FALSE(CodesignOutputParser::parse("CodeDirectory adhoc\n").adhoc);

    // An empty report yields default details, so summary() falls back to "?" and the placeholder
    // text for every field.
    const auto empty = CodesignOutputParser::parse("");
    EXPECT_EQ(empty, CodesignDetails{});
    EXPECT_EQ(empty.summary(),
              "Identifier=?; Authority=sem Authority (não confirmado); TeamIdentifier=(sem team); Signature=?");
}

}  // namespace
}  // namespace kelo
