/*
 * Tests the video helpers: limit clamping and inclusive bounds, and recognition of video paths and
 * type identifiers, including trimmed, upper-case and hidden names. They also cover the choice of
 * entry path to measure, the size and duration texts at their rounding edges, and how stable and
 * sensitive the thumbnail blob names are.
 */
#include "core/clipboard/ClipboardVideo.hpp"

#include "core/clipboard/ClipboardBlobPlanner.hpp"
#include "core/clipboard/ContentFingerprint.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kelo {
namespace {

TEST(ClipboardVideoLimitsTest, OptionsAndBounds) {
    EXPECT_EQ(ClipboardVideoLimits::clampSourceLimitGB(3), 2);
    EXPECT_EQ(ClipboardVideoLimits::clampSourceLimitGB(8), 8);
    EXPECT_EQ(ClipboardVideoLimits::clampSourceLimitGB(-1), 2);
    EXPECT_EQ(ClipboardVideoLimits::sourceLimitBytes(4), 4294967296);
    EXPECT_EQ(ClipboardVideoLimits::sourceLimitBytes(3), 2147483648);
    // INT64_MAX is not an option, so it gets the default rather than being shifted.
    EXPECT_EQ(ClipboardVideoLimits::sourceLimitBytes(INT64_MAX), 2147483648);
    EXPECT_TRUE(ClipboardVideoLimits::shouldGenerateThumbnail(std::nullopt, 100));
    EXPECT_TRUE(ClipboardVideoLimits::shouldGenerateThumbnail(100, 100));
    EXPECT_FALSE(ClipboardVideoLimits::shouldGenerateThumbnail(101, 100));
    // A negative known size is refused even though it is below the limit.
    EXPECT_FALSE(ClipboardVideoLimits::shouldGenerateThumbnail(-1, 100));
    EXPECT_FALSE(ClipboardVideoLimits::thumbnailFits(0));
    EXPECT_TRUE(ClipboardVideoLimits::thumbnailFits(204800));
    EXPECT_FALSE(ClipboardVideoLimits::thumbnailFits(204801));
    EXPECT_EQ(ClipboardVideoLimits::acceptedDuration(5.0), 5.0);
    EXPECT_EQ(ClipboardVideoLimits::acceptedDuration(-0.1), std::nullopt);
    EXPECT_EQ(ClipboardVideoLimits::acceptedDuration(std::nan("")), std::nullopt);
    // INFINITY fails the finite check just like NaN.
    EXPECT_EQ(ClipboardVideoLimits::acceptedDuration(INFINITY), std::nullopt);
}

TEST(ClipboardVideoDetectorTest, PathsAndTypes) {
    const struct {
        const char* path;
        bool video;
    } paths[] = {
        {"/v/a.mov", true},  {"/v/a.MP4", true},     {"/v/a.mkv  ", true}, {"/v/a.webm\t", true},
        {"/v/.mov", false},  {"/v/.clip.mov", true}, {"/v/a.mp3", false},  {"/v/mov", false},
        {"/v/a.mov/", true}, {"/v/a.tar.avi", true}, {"", false},          {"/v/a.", false},
    };
    // Trailing spaces and tabs are trimmed, ".mov" alone is a hidden name, and "a.tar.avi" counts
    // by its last extension. "a." and "mov" have no usable extension.
    for (const auto& c : paths) EXPECT_EQ(ClipboardVideoDetector::isVideoPath(c.path), c.video) << c.path;
    EXPECT_TRUE(ClipboardVideoDetector::isVideoUTI("Public.Movie"));
    // MIME types are accepted only by isVideoType, not by isVideoUTI.
    EXPECT_FALSE(ClipboardVideoDetector::isVideoUTI("video/mp4"));
    EXPECT_TRUE(ClipboardVideoDetector::isVideoType("video/mp4"));
    EXPECT_TRUE(ClipboardVideoDetector::isVideoType("VIDEO/X-MATROSKA"));
    // "video/" with no subtype is refused.
    EXPECT_FALSE(ClipboardVideoDetector::isVideoType("video/"));
    EXPECT_FALSE(ClipboardVideoDetector::isVideoType("image/png"));
    // The order of the input decides: b.m4v comes before c.mov.
    EXPECT_EQ(ClipboardVideoDetector::firstVideoPath({"/a.txt", "/b.m4v", "/c.mov"}), "/b.m4v");
    EXPECT_EQ(ClipboardVideoDetector::firstVideoType({"text/plain", "public.mpeg"}), "public.mpeg");
}

TEST(ClipboardVideoDetectorTest, WhichEntryPathToMeasure) {
    ClipboardItem item(UUID::random(), ClipboardContent::files({"/a/notas.txt", "/a/filme.ogv", "/a/b.mov"}), Date{},
                       std::nullopt, std::nullopt, false, ClipboardOrigin::copy);
    // Without a callback, ogv is not a video by name, so the third path wins.
    EXPECT_EQ(ClipboardVideoDetector::pathToEnrich(item), "/a/b.mov");
    // The desktop's type database knows more movie types than the list.
    EXPECT_EQ(ClipboardVideoDetector::pathToEnrich(item, [](const std::string& ext) { return ext == "ogv"; }),
              "/a/filme.ogv");
    // Once an entry has video information, it is no longer a candidate.
    item.videoInfo = ClipboardVideoInfo{"b.mov", {}, {}, {}};
    EXPECT_EQ(ClipboardVideoDetector::pathToEnrich(item), std::nullopt);
    ClipboardItem text(UUID::random(), ClipboardContent::text("/a/b.mov"), Date{}, std::nullopt, std::nullopt, false,
                       ClipboardOrigin::copy);
    // A text entry whose text looks like a video path is not a file entry, so it gives nothing.
    EXPECT_EQ(ClipboardVideoDetector::pathToEnrich(text), std::nullopt);
}

TEST(ClipboardVideoFormatTest, Sizes) {
    const struct {
        std::int64_t bytes;
        const char* text;
    } cases[] = {
        {-1, "0 MB"},           {0, "0,0 MB"},           {5242880, "5,0 MB"},
        {10485760, "10 MB"},    {1073217536, "1024 MB"}, {1073741824, "1,0 GB"},
        {1610612736, "1,5 GB"}, {314572, "0,3 MB"},      {INT64_MAX, "8589934592,0 GB"},
    };
    // The rows cover the negative guard, one decimal below 10 MB, and 1023.5 MiB rounding to "1024
    // MB" because the GB switch is made before rounding. INT64_MAX comes out as about 8.6 billion
    // GiB.
    for (const auto& c : cases) EXPECT_EQ(ClipboardVideoFormat::fileSize(c.bytes), c.text) << c.bytes;
}

TEST(ClipboardVideoFormatTest, Durations) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {59.4, "0:59"},    {59.5, "1:00"}, {3599.4, "59:59"},      {3600, "1:00:00"},
        {3661, "1:01:01"}, {0, "0:00"},    {-1, "0:00"},           {5, "0:05"},
        {7322, "2:02:02"}, {600, "10:00"}, {std::nan(""), "0:00"}, {INFINITY, "0:00"},
        {1e300, "0:00"},   {-0.0, "0:00"},
    };
    // 59.5 rounds up to a full minute, 1e300 is beyond int64, and -0.0 counts as zero.
    for (const auto& c : cases) EXPECT_EQ(ClipboardVideoFormat::duration(c.seconds), c.text) << c.seconds;
}

TEST(ClipboardVideoFormatTest, MetaText) {
    // 5.2 s rounds to "0:05"; the dot separator appears only when both parts are present.
    EXPECT_EQ(ClipboardVideoFormat::metaText({"a.mp4", 5242880, 5.2, {}}), "5,0 MB \u00b7 0:05");
    EXPECT_EQ(ClipboardVideoFormat::metaText({"a.mp4", 5242880, {}, {}}), "5,0 MB");
    EXPECT_EQ(ClipboardVideoFormat::metaText({"a.mp4", {}, 61, {}}), "1:01");
    // A thumbnail file alone contributes no text.
    EXPECT_EQ(ClipboardVideoFormat::metaText({"a.mp4", {}, {}, "x.vthumb"}), "");
}

TEST(ClipboardVideoThumbnailTest, NameFollowsTheFileNotOnlyItsPath) {
    const Date modified = Date{} + std::chrono::seconds(1700000000);
    const auto name = ClipboardVideoThumbnail::blobName("/v/a.mp4", 1000, modified);
    EXPECT_TRUE(ClipboardBlobPlanner::isSafeBlobName(name));
    // Sixteen hex digits plus ".vthumb".
    EXPECT_EQ(name.size(), 16u + 7u);
    EXPECT_TRUE(name.ends_with(".vthumb"));
    // The same inputs always give the same name.
    EXPECT_EQ(name, ClipboardVideoThumbnail::blobName("/v/a.mp4", 1000, modified));
    // Another video saved at the same path: other size or other time, other thumbnail.
    EXPECT_NE(name, ClipboardVideoThumbnail::blobName("/v/a.mp4", 1001, modified));
    EXPECT_NE(name, ClipboardVideoThumbnail::blobName("/v/a.mp4", 1000, modified + std::chrono::nanoseconds(1)));
    EXPECT_NE(name, ClipboardVideoThumbnail::blobName("/v/b.mp4", 1000, modified));
    // Hashing the bare path gives a different name, so the size and time really enter the key.
    EXPECT_NE(name, ClipboardBlobPlanner::blobName(ContentFingerprint::hex(std::string_view("/v/a.mp4")), "vthumb"));
    // A missing size is written as "-", so it differs from a size of 0.
    EXPECT_NE(ClipboardVideoThumbnail::blobName("/v/a.mp4", std::nullopt, std::nullopt),
              ClipboardVideoThumbnail::blobName("/v/a.mp4", 0, std::nullopt));
    // The record keeps just the last component, with accents and spaces untouched.
    EXPECT_EQ(ClipboardVideoThumbnail::record("/v/Férias 2024.mov", 42, 1.5, name),
              (ClipboardVideoInfo{"Férias 2024.mov", 42, 1.5, name}));
}

}  // namespace
}  // namespace kelo
