/*
 * Checks transient-path detection, the fingerprint's text and initialWanted's fallback, then walks
 * decide through a table whose rows each change one input from the keep case. This shows which
 * rule wins when several apply.
 */
#include "core/app/LoginItemRefreshPolicy.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using K = LoginItemRefreshDecision::Kind;

// Includes near misses that must stay non-transient: "volumes" not at the start of the path, and a
// lowercase ".trash".
TEST(LoginItemRefreshPolicyTest, TransientReasons) {
    struct Case {
        const char* path;
        std::optional<std::string> reason;
    };
    const Case cases[] = {
        {"/private/var/folders/x/AppTranslocation/abc/Kelo.app", "App Translocation (mova o Kelo para Aplicativos)"},
        {"/Volumes/Kelo/AppTranslocation/Kelo.app", "App Translocation (mova o Kelo para Aplicativos)"},
        {"/Users/ana/.Trash/Kelo.app", "Lixeira"},
        {"/home/ana/.local/share/Trash/files/kelo", "Lixeira"},
        {"/Volumes/Kelo/Kelo.app", "volume montado (DMG ou disco externo)"},
        {"/media/ana/PENDRIVE/kelo", "volume montado (DMG ou disco externo)"},
        {"/run/media/ana/disk/kelo", "volume montado (DMG ou disco externo)"},
        {"/usr/bin/kelo", std::nullopt},
        {"/home/ana/volumes/kelo", std::nullopt},
        {"/home/ana/.trash/kelo", std::nullopt},  // case-sensitive
    };
    // The path is streamed on failure so the failing row can be told apart.
    for (const auto& c : cases) EXPECT_EQ(LoginItemRefreshPolicy::transientReason(c.path), c.reason) << c.path;
}

TEST(LoginItemRefreshPolicyTest, FingerprintAndInitialWanted) {
    // A present file number and build are written as they are, with "|" between the three parts.
    EXPECT_EQ(LoginItemRefreshPolicy::fingerprint("/usr/bin/kelo", 1234, std::string("42")), "/usr/bin/kelo|1234|42");
    EXPECT_EQ(LoginItemRefreshPolicy::fingerprint("/x", std::nullopt, std::nullopt), "/x|?|?");
    // The largest 64-bit value is printed in full, not in exponent form.
    EXPECT_EQ(LoginItemRefreshPolicy::fingerprint("/x", 18446744073709551615ULL, std::nullopt),
              "/x|18446744073709551615|?");
    // With nothing stored, wanted follows the status; with a stored false, the status is ignored.
    EXPECT_TRUE(LoginItemRefreshPolicy::initialWanted(std::nullopt, true));
    EXPECT_FALSE(LoginItemRefreshPolicy::initialWanted(std::nullopt, false));
    EXPECT_FALSE(LoginItemRefreshPolicy::initialWanted(false, true));
}

TEST(LoginItemRefreshPolicyTest, DecisionTable) {
    struct Case {
        bool wanted;
        const char* path;
        std::optional<std::string> stored;
        bool active;
        K expected;
    };
    // The same fp is passed as the current fingerprint in every row, so only the stored value,
    // path, status and wanted flag vary.
    const std::string fp = "/usr/bin/kelo|1|7";
    // Rows 1 and 2 carry a matching fingerprint and an active status, yet still skip: not wanted
    // and a transient path both take precedence over keep.
    const Case cases[] = {
        {false, "/usr/bin/kelo", fp, true, K::skipNotWanted},
        {true, "/media/x/kelo", fp, true, K::skipTransientLocation},
        {true, "/usr/bin/kelo", fp, true, K::keep},
        {true, "/usr/bin/kelo", "other", true, K::reRegister},
        {true, "/usr/bin/kelo", std::nullopt, true, K::reRegister},
        {true, "/usr/bin/kelo", fp, false, K::reRegister},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LoginItemRefreshPolicy::decide(c.wanted, c.path, fp, c.stored, c.active).kind, c.expected) << c.path;
    }
    // Only skipTransientLocation fills reason, so it is checked apart from the kind table.
    EXPECT_EQ(LoginItemRefreshPolicy::decide(true, "/media/x/kelo", fp, fp, true).reason,
              "volume montado (DMG ou disco externo)");
}

}  // namespace
}  // namespace kelo
