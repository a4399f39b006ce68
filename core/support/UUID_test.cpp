/*
 * Tests that UUIDs read in either case and are written in upper case. Every non-canonical form is
 * refused. Random identifiers carry version 4, survive a round trip through text, and do not
 * repeat within 100.
 */
#include "core/support/UUID.hpp"

#include <gtest/gtest.h>

#include <set>

namespace kelo {
namespace {

TEST(UUIDTest, ReadsEitherCaseAndWritesUpperCase) {
    const auto lower = UUID::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    const auto upper = UUID::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    ASSERT_TRUE(lower && upper);
    EXPECT_EQ(*lower, *upper);
    EXPECT_EQ(lower->uuidString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
}

TEST(UUIDTest, RefusesAnythingButTheCanonicalForm) {
    // These forms are refused: no hyphens, braces, one digit short, a non-hex digit, a wrong
    // separator, and a leading blank that shifts every hyphen position.
    for (const char* text : {"", "e621e1f8c36c495a93fc0c247a3e6e5f", "{e621e1f8-c36c-495a-93fc-0c247a3e6e5f}",
                             "e621e1f8-c36c-495a-93fc-0c247a3e6e5", "e621e1f8-c36c-495a-93fc-0c247a3e6e5g",
                             "e621e1f8+c36c-495a-93fc-0c247a3e6e5f", " e621e1f8-c36c-495a-93fc-0c247a3e6e5"}) {
        EXPECT_FALSE(UUID::fromString(text)) << text;
    }
}

TEST(UUIDTest, RandomIdentifiersAreVersionFourAndDistinct) {
    std::set<UUID> seen;
    for (int i = 0; i < 100; ++i) {
        const UUID id = UUID::random();
        // Character 14 is the high nibble of byte 6, where random writes the version 4.
        EXPECT_EQ(id.uuidString()[14], '4');
        EXPECT_EQ(UUID::fromString(id.uuidString()), id);
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 100u);
}

}  // namespace
}  // namespace kelo
