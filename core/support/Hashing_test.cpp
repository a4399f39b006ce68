/*
 * Checks the FNV-1a functions against fixed expected results, that the Bytes and string_view
 * overloads agree, and that StableHash gives eight lower-case hex digits.
 */
#include "core/support/Hashing.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(HashingTest, Fnv1aKnownValues) {
    // The empty input hashes to the offset basis, since the loop never runs.
    EXPECT_EQ(fnv1a64(std::string_view("")), 0xcbf29ce484222325ULL);
    EXPECT_EQ(fnv1a64(std::string_view("a")), 0xaf63dc4c8601ec8cULL);
    EXPECT_EQ(fnv1a64(std::string_view("foobar")), 0x85944171f73967e8ULL);
    EXPECT_EQ(fnv1a64(bytesFromString("foobar")), fnv1a64(std::string_view("foobar")));
    EXPECT_EQ(fnv1a32("a"), 0xe40c292cU);
}

TEST(HashingTest, StableHashIsEightLowerHexDigits) {
    EXPECT_EQ(StableHash::fnv1a(""), "811c9dc5");
    EXPECT_EQ(StableHash::fnv1a("a"), "e40c292c");
    EXPECT_EQ(StableHash::fnv1a("foobar"), "bf9cf968");
    EXPECT_EQ(hexString(0x0f, 8), "0000000f");
}

}  // namespace
}  // namespace kelo
