/*
 * Pins the cover cache rules: the exact hash keys and file names, which byte prefixes count as an
 * image, when a JPEG counts as cut short, and which files count as covers. It also checks which
 * names the trim deletes under the file and byte limits, including ties, unreadable values and
 * huge sizes.
 */
#include "core/artwork/ArtworkCacheKey.hpp"
#include "core/artwork/ArtworkCachePolicy.hpp"
#include "core/artwork/ArtworkImageData.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A fixed instant keeps every age below deterministic; .value() throws if the instant could not be
// built.
const Date noon = dateFromSecondsSince1970(1'750'000'000).value();

// A larger argument gives an older date, so index order is newest-first order.
Date minutesAgo(double minutes) {
    return addingSeconds(noon, -60 * minutes);
}

// The signature followed by zeros up to `size` bytes.
Bytes signed_(std::initializer_list<std::uint8_t> signature, std::size_t size = 16) {
    Bytes bytes(signature);
    // The zero padding leaves only the signature to judge.
    bytes.resize(size, 0);
    return bytes;
}

TEST(ArtworkCacheKeyTest, SixteenLowerCaseHexDigits) {
    EXPECT_EQ(ArtworkCacheKey::key(""), "cbf29ce484222325");
    EXPECT_EQ(ArtworkCacheKey::key("a"), "af63dc4c8601ec8c");
    EXPECT_EQ(ArtworkCacheKey::key("k0"), "08be0e07b562230e");  // a small hash keeps its leading zero
    EXPECT_EQ(ArtworkCacheKey::key(URL::parse("https://i.scdn.co/image/a").value()), "f8ff3460b8aa5831");
    EXPECT_EQ(ArtworkCacheKey::key(URL::parse("https://i.scdn.co/image/a").value()),
              ArtworkCacheKey::key("https://i.scdn.co/image/a"));
    // The parameters are identity first and source second; swapping them changes every track key.
    EXPECT_EQ(ArtworkCacheKey::keyForTrack("id", "spotify"), "a1ae8cd6d1b92b86");  // "spotify|id"
    EXPECT_EQ(ArtworkCachePolicy::fileName(ArtworkCacheKey::key("")), "cbf29ce484222325.img");
}

TEST(ArtworkImageDataTest, Signatures) {
    struct Case {
        const char* name;
        Bytes bytes;
        bool image;
    };
    // Each row pairs a prefix with the expected verdict; the false rows are near misses of
    // accepted signatures or formats that are not accepted.
    const std::vector<Case> cases = {
        {"GIF", signed_({'G', 'I', 'F', '8', '9', 'a'}), true},
        {"TIFF little-endian", signed_({0x49, 0x49, 0x2A, 0x00}), true},
        {"TIFF big-endian", signed_({0x4D, 0x4D, 0x00, 0x2A}), true},
        {"WebP", signed_({'R', 'I', 'F', 'F', 1, 2, 3, 4, 'W', 'E', 'B', 'P'}, 12), true},
        {"PNG", signed_({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}), true},
        {"JPEG", signed_({0xFF, 0xD8, 0xFF, 0xE0}), true},
        {"RIFF without WEBP", signed_({'R', 'I', 'F', 'F', 1, 2, 3, 4, 'W', 'A', 'V', 'E'}), false},
        {"TIFF with the wrong order mark", signed_({0x49, 0x49, 0x00, 0x2A}), false},
        {"JPEG missing its third byte", signed_({0xFF, 0xD8, 0x00}), false},
        {"BMP", signed_({'B', 'M'}), false},
        {"HEIC", signed_({0, 0, 0, 0x18, 'f', 't', 'y', 'p', 'h', 'e', 'i', 'c'}), false},
        {"SVG", signed_({'<', 's', 'v', 'g'}), false},
        {"JSON", signed_({'{', '"', 'a', '"'}), false},
        {"JPEG of 11 bytes", signed_({0xFF, 0xD8, 0xFF, 0xE0}, 11), false},
        {"JPEG of 12 bytes", signed_({0xFF, 0xD8, 0xFF, 0xE0}, 12), true},
        {"empty", {}, false},
    };
    // The two JPEG rows of 11 and 12 bytes show that 12 bytes is the least size accepted.
    for (const Case& c : cases) EXPECT_EQ(ArtworkImageData::looksLikeImage(c.bytes), c.image) << c.name;

    // 6291456 bytes is 6 MiB and still passes while one byte more fails, so the upper limit
    // includes 6 MiB.
    EXPECT_TRUE(ArtworkImageData::looksLikeImage(signed_({0xFF, 0xD8, 0xFF}, 6291456)));
    EXPECT_FALSE(ArtworkImageData::looksLikeImage(signed_({0xFF, 0xD8, 0xFF}, 6291457)));
}

TEST(ArtworkImageDataTest, TruncatedJPEG) {
    // SOI, a quantisation table, a frame, a scan header, coded data with a stuffed FF, EOI.
    const Bytes whole = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x04, 0x01, 0x02, 0xFF, 0xC0, 0x00, 0x05, 0x08, 0x00, 0x10,
                         0xFF, 0xDA, 0x00, 0x03, 0x01, 0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD0, 0x56, 0xFF, 0xD9};
    EXPECT_FALSE(ArtworkImageData::isTruncatedJPEG(whole));
    // Every prefix from 3 bytes up to one byte short of whole must count as truncated, whether the
    // cut falls inside a segment, the scan data or the end marker.
    for (std::size_t cut = 3; cut < whole.size(); ++cut) {
        EXPECT_TRUE(ArtworkImageData::isTruncatedJPEG(std::span(whole).first(cut))) << cut;
    }
    // Trailing bytes after the end marker are harmless.
    Bytes trailing = whole;
    trailing.insert(trailing.end(), {0x00, 0x00, 0x0A});
    EXPECT_FALSE(ArtworkImageData::isTruncatedJPEG(trailing));

    // An embedded thumbnail's own end marker does not count: it sits inside a segment that is stepped over.
    Bytes withThumbnail = {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x08, 0xFF, 0xDA, 0xFF, 0xD9, 0x00, 0x00};
    // Adds whole without its first two bytes and its last three, so the main image has data but no
    // end marker; those three bytes are appended below.
    withThumbnail.insert(withThumbnail.end(), whole.begin() + 2, whole.end() - 3);
    EXPECT_TRUE(ArtworkImageData::isTruncatedJPEG(withThumbnail));
    withThumbnail.insert(withThumbnail.end(), {0x56, 0xFF, 0xD9});
    EXPECT_FALSE(ArtworkImageData::isTruncatedJPEG(withThumbnail));

    // Not a JPEG, or a header too broken to walk: the decoder judges.
    EXPECT_FALSE(ArtworkImageData::isTruncatedJPEG(signed_({0x89, 'P', 'N', 'G'})));
    EXPECT_FALSE(ArtworkImageData::isTruncatedJPEG(Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01, 0x00}));
    EXPECT_FALSE(ArtworkImageData::isTruncatedJPEG(Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x02, 0x12, 0x34}));
    // A start marker followed directly by an end marker is not called truncated.
    EXPECT_FALSE(ArtworkImageData::isTruncatedJPEG(Bytes{0xFF, 0xD8, 0xFF, 0xD9}));
}

TEST(ArtworkCachePolicyTest, CoverFilesAreExactlyTheImgOnes) {
    EXPECT_TRUE(ArtworkCachePolicy::isCoverFile("cbf29ce484222325.img"));
    EXPECT_TRUE(ArtworkCachePolicy::isCoverFile("qualquer.img"));
    // These show that the check is case-sensitive, needs ".img" to come last, and that a name made
    // only of ".img" has no extension as std::filesystem reads it.
    for (const char* other : {"a.IMG", "a.img.tmp", ".img", "a.png", ".cbf29ce484222325.img.Ab12Cd", "img", ""}) {
        EXPECT_FALSE(ArtworkCachePolicy::isCoverFile(other)) << other;
    }
}

TEST(ArtworkCachePolicyTest, EvictsTheOldestBeyondFortyFiles) {
    std::vector<ArtworkCacheEntry> entries;
    // There are 41 files of 1 KiB aged 0 to 40 minutes; 41 KiB is far under the byte limit, so
    // only the count evicts, and it evicts the oldest.
    for (int i = 0; i < 41; ++i) entries.push_back({"f" + std::to_string(i) + ".img", 1024, minutesAgo(i)});
    EXPECT_EQ(ArtworkCachePolicy::namesToEvict(entries), std::vector<std::string>{"f40.img"});
    entries.pop_back();
    EXPECT_TRUE(ArtworkCachePolicy::namesToEvict(entries).empty());

    // Once forty are kept every older one goes, however small.
    for (int i = 41; i < 44; ++i) entries.push_back({"f" + std::to_string(i) + ".img", 0, minutesAgo(i)});
    // f40 comes back with 1 byte; the three zero-byte files are older, and the names are returned
    // newest first, so f40 leads.
    entries.push_back({"f40.img", 1, minutesAgo(40)});
    EXPECT_EQ(ArtworkCachePolicy::namesToEvict(entries),
              (std::vector<std::string>{"f40.img", "f41.img", "f42.img", "f43.img"}));
}

TEST(ArtworkCachePolicyTest, ALargeFileThatDoesNotFitGoesWhileOlderSmallOnesStay) {
    const std::uint64_t fiveMiB = 5 * 1024 * 1024;
    const std::vector<ArtworkCacheEntry> entries = {
        {"old-small.img", 100 * 1024, minutesAgo(10)},
        {"c.img", fiveMiB, minutesAgo(3)},
        {"a.img", fiveMiB, minutesAgo(1)},
        {"b.img", fiveMiB, minutesAgo(2)},
    };
    // Newest first, a and b keep 10 MiB and leave 2 MiB; c needs 5 MiB and goes, while old-small
    // at 100 KiB fits and stays.
    EXPECT_EQ(ArtworkCachePolicy::namesToEvict(entries), std::vector<std::string>{"c.img"});
}

TEST(ArtworkCachePolicyTest, TiesAndUnreadableValues) {
    // With equal dates a.img sorts first and keeps 8 MiB; b.img then needs 8 MiB with only 4 MiB
    // left and is evicted.
    const std::uint64_t eightMiB = 8 * 1024 * 1024;
    // Equal dates: the name that sorts first is kept.
    EXPECT_EQ(ArtworkCachePolicy::namesToEvict({{"b.img", eightMiB, noon}, {"a.img", eightMiB, noon}}),
              std::vector<std::string>{"b.img"});

    // A date that could not be read sorts as the oldest; a size that could not be read counts 0.
    std::vector<ArtworkCacheEntry> entries;
    for (int i = 0; i < 40; ++i) entries.push_back({"f" + std::to_string(i) + ".img", 1024, minutesAgo(i)});
    entries.push_back({"undated.img", 1024, Date::min()});
    entries.push_back({"unsized.img", 0, minutesAgo(0.5)});
    // unsized.img, half a minute old, sorts second and fills a slot with 0 bytes, so f0 to f38 and
    // it make 40; f39 follows, and undated.img at Date::min comes last.
    EXPECT_EQ(ArtworkCachePolicy::namesToEvict(entries), (std::vector<std::string>{"f39.img", "undated.img"}));

    // Sizes near the top of the range never wrap the sum.
    EXPECT_EQ(ArtworkCachePolicy::namesToEvict({{"a.img", 10, noon},
                                                {"huge.img", UINT64_MAX, minutesAgo(1)},
                                                {"b.img", ArtworkCachePolicy::maxTotalBytes - 10, minutesAgo(2)}}),
              std::vector<std::string>{"huge.img"});
    // An empty list evicts nothing. In the case above, a.img keeps 10 bytes, huge.img exceeds the
    // remainder and is skipped without being added, and b.img then fills the limit exactly and
    // stays.
    EXPECT_TRUE(ArtworkCachePolicy::namesToEvict({}).empty());
}

}  // namespace
}  // namespace kelo
