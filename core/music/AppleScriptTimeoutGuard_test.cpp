/*
 * Table-driven test of guarded. Each case gives a source, a number of seconds and the expected
 * output, and the case name is printed when it fails.
 */
#include "core/music/AppleScriptTimeoutGuard.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(AppleScriptTimeoutGuardTest, WrapsPlainScriptsOnly) {
    struct Case {
        const char* name;
        std::string source;
        int seconds;
        std::string expected;  // empty: unchanged
    };
    // The wrapped cases show trimming, "on error" in either case, and the smallest accepted value
    // of 1 second. The unchanged cases cover existing time-out blocks, "on" and "to" handlers,
    // blank and empty input, and zero or negative seconds.
    const Case cases[] = {
        {"one command", "tell application id \"com.spotify.client\" to play", 6,
         "with timeout of 6 seconds\ntell application id \"com.spotify.client\" to play\nend timeout"},
        {"blank lines around are trimmed", "\n\n  tell app \"x\" to play \n\n", 6,
         "with timeout of 6 seconds\ntell app \"x\" to play\nend timeout"},
        {"on error is not a handler", "try\n  play\n  on error msg\nend try", 4,
         "with timeout of 4 seconds\ntry\n  play\n  on error msg\nend try\nend timeout"},
        {"ON ERROR in capitals neither", "try\n  play\nON ERROR\nend try", 6,
         "with timeout of 6 seconds\ntry\n  play\nON ERROR\nend try\nend timeout"},
        {"a time-out block of its own", "with timeout of 2 seconds\nplay\nend timeout", 6, ""},
        {"in capitals", "WITH TIMEOUT OF 2 SECONDS\nplay\nEND TIMEOUT", 6, ""},
        {"a handler", "on run\n  play\nend run", 6, ""},
        {"an indented handler", "tell app \"x\"\n\t  On idle\n  end idle\nend tell", 6, ""},
        {"a to handler", "to go()\nend go", 6, ""},
        {"blank", " \n\t\n", 6, ""},
        {"empty", "", 6, ""},
        {"zero seconds", "play", 0, ""},
        {"negative seconds", "play", -1, ""},
        {"one second", "play", 1, "with timeout of 1 seconds\nplay\nend timeout"},
    };
    for (const Case& c : cases) {
        // An empty expected string stands for the source itself, so cases that expect no change
        // need not repeat their input.
        const std::string expected = c.expected.empty() ? c.source : c.expected;
        EXPECT_EQ(AppleScriptTimeoutGuard::guarded(c.source, c.seconds), expected) << c.name;
    }
}

}  // namespace
}  // namespace kelo
