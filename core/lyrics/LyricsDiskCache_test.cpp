/*
 * Exercises the cache policy, the disk entry and the disk cache. The policy and entry tests check
 * pure functions against tables of inputs. The fixture tests run the cache in a fresh folder for
 * each process and test name. They set file modification times directly to control eviction order,
 * then count what is left in the folder.
 */
#include "core/lyrics/LyricsDiskCache.hpp"

#include "core/lyrics/LyricsCachePolicy.hpp"
#include "core/support/AtomicFile.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <unistd.h>

namespace kelo {
namespace {

namespace fs = std::filesystem;
using Kind = LyricsDiskEntry::Kind;

// A fixed reference instant; at shifts it by whole seconds so that ages and eviction order are
// exact.
const Date noon = dateFromSecondsSince1970(1'750'000'000).value();

Date at(double secondsAfterNoon) {
    return addingSeconds(noon, secondsAfterNoon);
}

TEST(LyricsCachePolicyTest, Keys) {
    using LyricsCachePolicy::key;
    // 215.4 and 214.6 both round to 215, so nearby durations share one file.
    EXPECT_EQ(key("Banda", "Canção", 215.4), "banda|cancao|215");
    EXPECT_EQ(key("Banda", "Canção", 214.6), key("Banda", "Canção", 215.4));
    EXPECT_EQ(key("Banda", "Canção", 0.3), "banda|cancao|0");
    // Zero, negative, missing, too large, NaN and infinite durations all give the "-" marker.
    for (std::optional<double> none :
         {std::optional<double>(0.0), std::optional<double>(-5.0), std::optional<double>(),
          std::optional<double>(1e300), std::optional<double>(std::numeric_limits<double>::quiet_NaN()),
          std::optional<double>(std::numeric_limits<double>::infinity())}) {
        EXPECT_EQ(key("Banda", "Canção", none), "banda|cancao|-");
    }
    EXPECT_EQ(LyricsCachePolicy::normalize("  Olá,  Mundo!! "), "ola mundo");
    EXPECT_EQ(key("BANDA!", "  CANÇÃO ", 10), key("banda", "cancao", 10));
    // An empty artist leaves its part of the key empty but keeps the separator.
    EXPECT_EQ(key("", "Song", 10), "|song|10");
    // The album is not part of the key.
    EXPECT_EQ(LyricsCachePolicy::key(TrackQuery{"Song", "Band", "A", 100.0}),
              LyricsCachePolicy::key(TrackQuery{"Song", "Band", "B", 100.0}));
}

TEST(LyricsCachePolicyTest, FileNamesAndFreshness) {
    EXPECT_EQ(LyricsCachePolicy::fileName(""), "cbf29ce484222325.json");
    const std::string name = LyricsCachePolicy::fileName("banda|cancao|215");
    // Sixteen hex digits plus ".json" make 21 characters, and the first character that is not hex
    // is the dot at index 16.
    EXPECT_EQ(name.size(), 21u);
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), 16u);

    struct Case {
        Kind kind;
        double age;
        bool fresh;
    };
    // Each kind's lifetime is checked just under and just over its limit: 12 hours for notFound,
    // 30 days for lyrics and instrumental.
    const std::vector<Case> cases = {
        {Kind::notFound, 43199, true},    {Kind::notFound, 43201, false},
        {Kind::lyrics, 29 * 86400, true}, {Kind::instrumental, 31 * 86400, false},
        {Kind::lyrics, 0, true},          {Kind::lyrics, -1, false},  // dated in the future
    };
    for (const Case& c : cases) {
        LyricsDiskEntry entry;
        entry.kind = c.kind;
        entry.savedAt = noon;
        EXPECT_EQ(LyricsCachePolicy::isFresh(entry, at(c.age)), c.fresh) << toString(c.kind) << " " << c.age;
    }
}

TEST(LyricsCachePolicyTest, EvictionsOldestFirstAndInclusive) {
    using Info = LyricsCachePolicy::FileInfo;
    // Four 10-byte files, 40 bytes in all. d has the earliest possible date and a and b tie, so
    // the eviction order is d, a, b, c.
    const std::vector<Info> files = {{"c", 10, at(3)}, {"a", 10, at(1)}, {"b", 10, at(1)}, {"d", 10, Date::min()}};
    EXPECT_EQ(LyricsCachePolicy::evictions(files, 40, 4), std::vector<std::string>{});
    // Limits are inclusive: 40 bytes and 4 entries evict nothing, while a 39-byte limit removes
    // only d and leaves 30.
    EXPECT_EQ(LyricsCachePolicy::evictions(files, 39, 4), std::vector<std::string>{"d"});
    // An entry limit of 1 removes three files, a before b, because the stable sort keeps their
    // listed order.
    EXPECT_EQ(LyricsCachePolicy::evictions(files, 40, 1), (std::vector<std::string>{"d", "a", "b"}));
    EXPECT_EQ(LyricsCachePolicy::evictions(files, 0, 0), (std::vector<std::string>{"d", "a", "b", "c"}));
}

TEST(LyricsDiskEntryTest, FromRecordAndBack) {
    LRCLIBTrack track;
    track.id = 1;
    track.syncedLyrics = "[00:01.00]Oi";
    track.plainLyrics = "Oi";
    // A track with synced text maps to a lyrics entry that keeps both texts, and it reads back as
    // synced.
    const LyricsDiskEntry lyrics = LyricsDiskEntry::from(track, noon);
    EXPECT_EQ(lyrics.kind, Kind::lyrics);
    EXPECT_EQ(lyrics.synced, "[00:01.00]Oi");
    EXPECT_EQ(lyrics.plain, "Oi");
    EXPECT_EQ(lyrics.result().kind, LyricsResult::Kind::synced);

    track.syncedLyrics.reset();
    // A blank plain text together with the instrumental flag makes an instrumental entry that
    // stores no texts.
    track.plainLyrics = " ";
    track.instrumental = true;
    const LyricsDiskEntry instrumental = LyricsDiskEntry::from(track, noon);
    EXPECT_EQ(instrumental, (LyricsDiskEntry{1, Kind::instrumental, std::nullopt, std::nullopt, noon}));
    EXPECT_EQ(instrumental.result(), LyricsResult::instrumental());
    EXPECT_EQ(LyricsDiskEntry::from(std::nullopt, noon).kind, Kind::notFound);

    // A lyrics entry with no texts reads back as notFound.
    const LyricsDiskEntry empty{1, Kind::lyrics, std::nullopt, std::nullopt, noon};
    EXPECT_EQ(empty.result(), LyricsResult::notFound());
    // Synced text that the mapping does not use falls back to the plain text.
    const LyricsDiskEntry plain{1, Kind::lyrics, "no tags", "Oi\n", noon};
    EXPECT_EQ(plain.result(), LyricsResult::plain("Oi\n"));
}

TEST(LyricsDiskEntryTest, JSONRoundTripAndStrictReading) {
    const LyricsDiskEntry entry{1, Kind::lyrics, "[00:01.00]Olá", "Olá", noon};
    const std::optional<std::string> text = entry.encoded();
    ASSERT_TRUE(text.has_value());
    // The keys come out in field order, and the date is written as a number with a fractional
    // part.
    EXPECT_EQ(*text, R"({"version":1,"kind":"lyrics","synced":"[00:01.00]Olá","plain":"Olá","savedAt":1750000000.0})");
    EXPECT_EQ(LyricsDiskEntry::decode(*text), entry);
    const auto fractional = LyricsDiskEntry::decode(R"({"version":1,"kind":"notFound","savedAt":1750000000.25})");
    ASSERT_TRUE(fractional.has_value());
    EXPECT_NEAR(secondsBetween(noon, fractional->savedAt), 0.25, 1e-6);

    // Surrounding whitespace, reordered keys, an unknown key and a null text are all accepted.
    const auto other = LyricsDiskEntry::decode(R"( {"savedAt": 1750000000, "extra": [1], "kind": "notFound",
        "version": 1, "synced": null} )");
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(*other, (LyricsDiskEntry{1, Kind::notFound, std::nullopt, std::nullopt, noon}));
    // Version 2 still decodes; only LyricsDiskCache::read rejects versions other than 1.
    EXPECT_EQ(LyricsDiskEntry::decode(R"({"version":2,"kind":"notFound","savedAt":0})")->version, 2);

    // Each string breaks one rule: bad or non-object JSON, a missing field, an unknown kind, a
    // wrong type, a fractional or out-of-range version, or a date that cannot be represented.
    for (const char* bad :
         {"", "null", "[]", "{", R"({"kind":"notFound","savedAt":0})", R"({"version":1,"kind":"missing","savedAt":0})",
          R"({"version":1,"savedAt":0})", R"({"version":1,"kind":"lyrics","savedAt":"2024-01-01"})",
          R"({"version":1.5,"kind":"lyrics","savedAt":0})", R"({"version":"1","kind":"lyrics","savedAt":0})",
          R"({"version":1,"kind":"lyrics","synced":5,"savedAt":0})", R"({"version":1,"kind":"lyrics","savedAt":1e300})",
          R"({"version":1,"kind":"lyrics","savedAt":9750551615.25})",
          R"({"version":99999999999,"kind":"lyrics","savedAt":0})"}) {
        EXPECT_EQ(LyricsDiskEntry::decode(bad), std::nullopt) << bad;
    }

    const LyricsDiskEntry broken{1, Kind::lyrics, std::string("bad \xC3(", 6), std::nullopt, noon};
    // An entry whose text cannot be encoded yields no text at all.
    EXPECT_EQ(broken.encoded(), std::nullopt);
}

class LyricsDiskCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep separate runs and tests in separate folders. The
        // lyrics folder itself is left for the cache to create.
        dir_ = fs::temp_directory_path() /
               ("kelo-lyrics-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name()) /
               "lyrics";
        fs::remove_all(dir_.parent_path());
    }
    void TearDown() override { fs::remove_all(dir_.parent_path()); }

    std::size_t fileCount() const {
        std::error_code error;
        // A missing folder sets the error and yields an end iterator, so the count is 0.
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_, error), fs::directory_iterator()));
    }
    void writeFile(const std::string& name, std::size_t bytes, Date modified) {
        fs::create_directories(dir_);
        ASSERT_TRUE(AtomicFile::write(dir_ / name, std::string(bytes, 'x')));
        // Setting the modification time directly fixes the order that eviction will see.
        fs::last_write_time(dir_ / name, std::chrono::file_clock::from_sys(modified));
    }

    fs::path dir_;
};

TEST_F(LyricsDiskCacheTest, WriteReadRemove) {
    const LyricsDiskCache cache(dir_);
    EXPECT_EQ(cache.read("k", noon), std::nullopt) << "no folder yet: a miss";
    const LyricsDiskEntry entry{1, Kind::lyrics, "[00:01.00]Oi", "Oi", noon};
    cache.write(entry, "k");
    // Only the owner bits are set on the folder the cache created.
    EXPECT_EQ(fs::status(dir_).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_TRUE(fs::exists(dir_ / LyricsCachePolicy::fileName("k")));
    // Reading 60 seconds later returns an equal entry, so encoding and decoding round-trip.
    EXPECT_EQ(cache.read("k", at(60)), entry);

    cache.write(LyricsDiskEntry{1, Kind::notFound, std::nullopt, std::nullopt, at(10)}, "k");
    EXPECT_EQ(cache.read("k", at(20))->kind, Kind::notFound) << "replaced whole";
    // Removing twice checks that a missing file raises no error.
    cache.remove("k");
    cache.remove("k");
    EXPECT_EQ(fileCount(), 0u);
}

TEST_F(LyricsDiskCacheTest, UnusableFilesAreDeletedOnRead) {
    const LyricsDiskCache cache(dir_);
    fs::create_directories(dir_);
    const std::vector<std::pair<std::string, std::string>> files = {
        {"bad-json", "{not json"},
        {"version-2", R"({"version":2,"kind":"notFound","savedAt":1750000000})"},
        {"kind", R"({"version":1,"kind":"missing","savedAt":1750000000})"},
        {"date-text", R"({"version":1,"kind":"notFound","savedAt":"x"})"},
        {"stale", R"({"version":1,"kind":"notFound","savedAt":1749956799})"},  // 12 h + 1 s old
        {"future", R"({"version":1,"kind":"lyrics","plain":"x","savedAt":1750000001})"},
    };
    for (const auto& [key, text] : files) ASSERT_TRUE(AtomicFile::write(dir_ / LyricsCachePolicy::fileName(key), text));
    // This file is one byte over the limit, so it is deleted without its content ever being
    // parsed.
    ASSERT_TRUE(AtomicFile::write(dir_ / LyricsCachePolicy::fileName("big"),
                                  std::string(static_cast<std::size_t>(LyricsCachePolicy::maxBytes) + 1, ' ')));
    // Every read is a miss and deletes its file, as the count of 0 below confirms.
    for (const auto& [key, text] : files) EXPECT_EQ(cache.read(key, noon), std::nullopt) << key;
    EXPECT_EQ(cache.read("big", noon), std::nullopt);
    EXPECT_EQ(fileCount(), 0u);
}

TEST_F(LyricsDiskCacheTest, EntriesThatCannotBeEncodedAreNotWritten) {
    const LyricsDiskCache cache(dir_);
    writeFile("a.json", 10, noon);
    // This entry cannot be encoded, so no file is written for it and a.json stays.
    cache.write(LyricsDiskEntry{1, Kind::lyrics, std::string("\xFF"), std::nullopt, noon}, "k");
    EXPECT_FALSE(fs::exists(dir_ / LyricsCachePolicy::fileName("k")));
    EXPECT_EQ(fileCount(), 1u);
}

TEST_F(LyricsDiskCacheTest, UnwritableFolderOnlyCostsTheCache) {
    // The folder's parent is a file: nothing can be created there, whoever runs the test.
    fs::create_directories(dir_.parent_path());
    ASSERT_TRUE(AtomicFile::write(dir_.parent_path() / "file", "x"));
    const LyricsDiskCache cache(dir_.parent_path() / "file" / "lyrics");
    // Each call below must return quietly; the read is a miss because nothing was ever written.
    cache.write(LyricsDiskEntry{1, Kind::notFound, std::nullopt, std::nullopt, noon}, "k");
    EXPECT_EQ(cache.read("k", noon), std::nullopt);
    cache.evictIfNeeded();
    cache.remove("k");
}

TEST_F(LyricsDiskCacheTest, TheFiveHundredAndFirstFileEvictsTheOldest) {
    // f123 is made the oldest cache file; x.txt and y.JSON are older still but are not counted.
    for (int i = 0; i < 500; ++i) writeFile("f" + std::to_string(i) + ".json", 100, at(i == 123 ? -1000 : i));
    writeFile("x.txt", 100, at(-5000));
    // The extension test is case-sensitive, so ".JSON" does not mark a cache file.
    writeFile("y.JSON", 100, at(-5000));
    const LyricsDiskCache cache(dir_);
    cache.evictIfNeeded();
    EXPECT_EQ(fileCount(), 502u) << "exactly 500 cache files are allowed";

    // The write makes 501 cache files, so one eviction removes f123 and the count stays at 502.
    cache.write(LyricsDiskEntry{1, Kind::notFound, std::nullopt, std::nullopt, noon}, "new");
    EXPECT_EQ(fileCount(), 502u);
    EXPECT_FALSE(fs::exists(dir_ / "f123.json"));
    EXPECT_TRUE(fs::exists(dir_ / LyricsCachePolicy::fileName("new")));
    EXPECT_TRUE(fs::exists(dir_ / "x.txt"));
    EXPECT_TRUE(fs::exists(dir_ / "y.JSON"));
}

TEST_F(LyricsDiskCacheTest, SixMebibytesInTenFilesShrinkUnderTheByteLimit) {
    // 6291456 / 10 truncates to 629145, and one byte more makes ten files total 6291460.
    const std::size_t size = 6 * 1024 * 1024 / 10 + 1;
    for (int i = 0; i < 10; ++i) writeFile("f" + std::to_string(i) + ".json", size, at(i));
    // The 3 MiB x.txt is older and bigger, but it lacks the .json extension, so it is neither
    // counted nor removed.
    writeFile("x.txt", 3 * 1024 * 1024, at(-100));
    const LyricsDiskCache cache(dir_);
    cache.evictIfNeeded();
    // 10 × 629146 B: the two oldest go, leaving 5033168 ≤ 5242880.
    EXPECT_FALSE(fs::exists(dir_ / "f0.json"));
    // After one removal 5662314 bytes would remain, still over the limit, so a second file goes.
    EXPECT_FALSE(fs::exists(dir_ / "f1.json"));
    EXPECT_TRUE(fs::exists(dir_ / "f2.json"));
    EXPECT_TRUE(fs::exists(dir_ / "x.txt"));
    EXPECT_EQ(fileCount(), 9u);
}

}  // namespace
}  // namespace kelo
