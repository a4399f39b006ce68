/*
 * Table tests for the blob naming helpers. They cover how fingerprints lose everything but hex
 * digits, which names count as safe, and which stored names are orphans.
 */
#include "core/clipboard/ClipboardBlobPlanner.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

// Each fingerprint is cut down to its hex digits. For example, "i:00ff" gives "00ff", and
// "../../etc/passwd" keeps only e, c, a, d and gives "ecad".
TEST(ClipboardBlobPlannerTest, BlobNames) {
    const struct {
        const char* fingerprint;
        const char* suffix;
        const char* expected;
    } cases[] = {
        {"0123456789abcdef", "img", "0123456789abcdef.img"},
        {"i:00ff", "thumb", "00ff.thumb"},
        {"f:00", "img", "f00.img"},  // the prefix "f:" leaves its letter
        {"ABCdef", "vthumb", "ABCdef.vthumb"},
        {"", "img", "blob.img"},
        {"xyz:/..", "img", "blob.img"},
        {"\uff11\uff21\uff41g", "img", "\uff11\uff21\uff41.img"},  // full-width digits stay as they are
        {"a\u0301b", "img", "b.img"},  // a digit with a mark is no digit
        {"\xff"
         "a",
         "img", "a.img"},
        {"../../etc/passwd", "img", "ecad.img"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClipboardBlobPlanner::blobName(c.fingerprint, c.suffix), c.expected) << c.fingerprint;
    }
}

TEST(ClipboardBlobPlannerTest, SafeNames) {
    // Covers empty names, slashes of both kinds, a leading dot and ".." anywhere in the name.
    for (const char* unsafe : {"", ".img", ".", "..", "a/b", "/etc", "a\\b", "a..b", "x..", "..x", ".hidden"}) {
        EXPECT_FALSE(ClipboardBlobPlanner::isSafeBlobName(unsafe)) << unsafe;
    }
    for (const char* safe : {"0123456789abcdef.thumb", "blob.img", "a.b.c", "x"}) {
        EXPECT_TRUE(ClipboardBlobPlanner::isSafeBlobName(safe)) << safe;
    }
}

TEST(ClipboardBlobPlannerTest, Orphans) {
    EXPECT_TRUE(ClipboardBlobPlanner::orphans({}, {"a.img"}).empty());
    // Referenced names with no matching file do not appear. Only existing names can be orphans.
    EXPECT_TRUE(ClipboardBlobPlanner::orphans({"a.img", "a.thumb"}, {"a.img", "a.thumb", "missing.img"}).empty());
    // Names are sorted by byte, so ".DS_Store" comes first, and the repeated "c.img" appears
    // twice.
    EXPECT_EQ(ClipboardBlobPlanner::orphans({"c.img", "a.img", ".DS_Store", "b.thumb", "c.img"}, {"a.img"}),
              (std::vector<std::string>{".DS_Store", "b.thumb", "c.img", "c.img"}));
}

}  // namespace
}  // namespace kelo
