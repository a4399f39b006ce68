/*
 * Tests the recorder's rules. `poll` is checked against a guard mark, `decide` against one table
 * covering every skip rule in order, and the word tables against each skip and ignore reason. The
 * image descriptor is checked by its fingerprint-based file names, thumbnail choice by item kind,
 * and the reader's size and form rules at their exact boundaries. Each `decide` case also records
 * whether the reader was called, which proves that format and source rules are judged before the
 * content is read.
 */
#include "core/clipboard/ClipboardRecorder.hpp"

#include "core/clipboard/ContentFingerprint.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using Skip = ClipboardSkipReason;

TEST(ClipboardRecorderTest, PollSeesEachChangeOnceAndOwnWritesNever) {
    SelfWriteGuard guard;
    // Starts at count 3, so polling 3 is unchanged without touching the guard.
    std::int64_t last = 3;
    EXPECT_EQ(ClipboardRecorder::poll(3, last, guard), ClipboardRecorder::PollStep::unchanged);
    guard.mark(4);
    // The mark at 4 makes this poll an own write; the mark is used up, and the count is
    // remembered.
    EXPECT_EQ(ClipboardRecorder::poll(4, last, guard), ClipboardRecorder::PollStep::ownWrite);
    EXPECT_EQ(last, 4);
    EXPECT_EQ(guard.pendingCount(), 0u);
    EXPECT_EQ(ClipboardRecorder::poll(4, last, guard), ClipboardRecorder::PollStep::unchanged);
    // Counts may jump (4 to 6); any new count without a mark is examined.
    EXPECT_EQ(ClipboardRecorder::poll(6, last, guard), ClipboardRecorder::PollStep::examine);
    EXPECT_EQ(last, 6);
}

// The whole order of rules for one change, as one table. `read` tells
// whether the clipboard's content was read at all: rules before the read
// decide on the formats and the source application alone.
TEST(ClipboardRecorderTest, SkipOrder) {
    const std::string concealed = "org.nspasteboard.ConcealedType";
    const std::string hint = "x-kde-passwordManagerHint";
    // The first member of the default sets, so the cases do not depend on which identifiers the
    // defaults hold.
    const std::string ignoredApp = *ClipboardPolicy::defaultIgnoredBundleIDs().begin();
    const std::string ignoredType = *ClipboardPolicy::defaultIgnoredPasteboardTypes().begin();
    const Bytes smallPNG(100, 1);
    // One byte past the 2000-byte item limit set for every case below, while `smallPNG` fits well
    // inside it.
    const Bytes bigPNG(2001, 1);

    // `reads` is whether the reader should have been called; rows with `{}` changes pass every
    // format and source rule and are decided by the read result alone.
    const struct {
        const char* name;
        ClipboardChange change;
        bool hasStore;
        PasteboardRead read;
        std::optional<Skip> skip;
        bool reads;
    } cases[] = {
        {"paused before everything",
         {true, {concealed}, ignoredApp},
         true,
         PasteboardRead::of(ClipboardIngest::makeText("a")),
         Skip::paused,
         false},
        {"marker before ignored app",
         {false, {"text/plain", concealed}, ignoredApp},
         true,
         PasteboardRead::of(ClipboardIngest::makeText("a")),
         Skip::sensitiveType,
         false},
        {"password hint",
         {false, {hint, "text/plain"}, std::nullopt},
         true,
         PasteboardRead::of(ClipboardIngest::makeText("a")),
         Skip::sensitiveType,
         false},
        {"ignored format",
         {false, {ignoredType}, std::nullopt},
         true,
         PasteboardRead::of(ClipboardIngest::makeText("a")),
         Skip::sensitiveType,
         false},
        {"ignored app, any letter case",
         {false, {"text/plain"}, "COM.1PASSWORD.1PASSWORD"},
         true,
         PasteboardRead::of(ClipboardIngest::makeText("a")),
         Skip::ignoredApp,
         false},
        {"identity marker alone is recorded",
         {false, {"org.nspasteboard.source", "text/plain"}, "org.gnome.TextEditor"},
         true,
         PasteboardRead::of(ClipboardIngest::makeText("a")),
         std::nullopt,
         true},
        {"no supported content", {}, true, PasteboardRead::nothing(), Skip::noSupportedContent, true},
        {"too large, unread", {}, true, PasteboardRead::tooLarge(), Skip::tooLarge, true},
        {"raw video", {}, true, PasteboardRead::video(), Skip::videoData, true},
        {"image without the store",
         {},
         false,
         PasteboardRead::of(ClipboardIngest::makeImage(smallPNG)),
         Skip::imageWithoutSecureStorage,
         true},
        {"image past the item limit",
         {},
         true,
         PasteboardRead::of(ClipboardIngest::makeImage(bigPNG)),
         Skip::tooLarge,
         true},
        {"image", {}, true, PasteboardRead::of(ClipboardIngest::makeImage(smallPNG)), std::nullopt, true},
        {"text without the store", {}, false, PasteboardRead::of(ClipboardIngest::makeText("abc")), std::nullopt, true},
        {"files", {}, false, PasteboardRead::of(ClipboardIngest::makeFiles({"/a"})), std::nullopt, true},
    };
    for (const auto& c : cases) {
        ClipboardPolicy policy;
        // Rows named with "ignored app" add a lower-case identifier, which the upper-case source
        // in the row must still match.
        if (std::string(c.name).find("ignored app") != std::string::npos) {
            policy.ignoredBundleIDs.insert("com.1password.1password");
        }
        policy.maxItemBytes = 2000;
        bool didRead = false;
        // The lambda flags `didRead`, so each row can check whether `decide` reached the read
        // step.
        const auto decision = ClipboardRecorder::decide(c.change, policy, c.hasStore, [&] {
            didRead = true;
            return c.read;
        });
        EXPECT_EQ(decision.skip, c.skip) << c.name;
        EXPECT_EQ(didRead, c.reads) << c.name;
        // When nothing is skipped, the decision must carry exactly the content that was read; when
        // something is skipped, it must carry none.
        if (!c.skip) {
            EXPECT_EQ(decision.ingest, c.read.content) << c.name;
        } else {
            EXPECT_FALSE(decision.ingest) << c.name;
        }
    }
}

TEST(ClipboardRecorderTest, CountedWords) {
    const std::pair<Skip, const char*> words[] = {
        {Skip::paused, "pausado"},
        {Skip::sensitiveType, "tipo sensível/temporário"},
        {Skip::ignoredApp, "app ignorado"},
        {Skip::noSupportedContent, "sem conteúdo suportado"},
        {Skip::tooLarge, "grande demais"},
        {Skip::videoData, "vídeo (dados no clipboard, não salvo)"},
        {Skip::imageWithoutSecureStorage, "imagem sem armazenamento seguro"},
        {Skip::empty, "vazio"},
    };
    // Every skip reason is listed once, so a changed word shows here.
    for (const auto& [reason, word] : words) EXPECT_EQ(countedText(reason), word);
    using Kind = ClipboardIgnoreReason::Kind;
    // The second member of each reason is its detail; only the kind affects the mapping.
    EXPECT_EQ(skipReason({Kind::ignoredApp, "x.y"}), Skip::ignoredApp);
    EXPECT_EQ(skipReason({Kind::concealedOrTransient, "t"}), Skip::sensitiveType);
    EXPECT_EQ(skipReason({Kind::emptyText, {}}), Skip::empty);
    EXPECT_EQ(skipReason({Kind::tooLarge, {}}), Skip::tooLarge);
    EXPECT_EQ(skipReason({Kind::paused, {}}), Skip::paused);
}

TEST(ClipboardRecorderTest, ImageDescriptorNamesItsFiles) {
    // 16 bytes long, which is the byteCount expected in both descriptors below.
    const Bytes data = bytesFromString("not really a png");
    const auto hex = ContentFingerprint::hex(data);
    const auto withThumb =
        ClipboardRecorder::imageDescriptor(data, std::pair<std::int64_t, std::int64_t>{1920, 1080}, true);
    // The fingerprint hex names both files, with ".img" and ".thumb" after it.
    EXPECT_EQ(withThumb, (ImageDescriptor{hex, 1920, 1080, 16, hex + ".img", hex + ".thumb"}));
    // An unreadable size is 0×0; no thumbnail, no thumbnail name.
    const auto plain = ClipboardRecorder::imageDescriptor(data, std::nullopt, false);
    EXPECT_EQ(plain, (ImageDescriptor{hex, 0, 0, 16, hex + ".img", std::nullopt}));
    // A zero width voids the whole size, so the height stays 0 even though 5 was given.
    EXPECT_EQ(ClipboardRecorder::imageDescriptor(data, std::pair<std::int64_t, std::int64_t>{0, 5}, false).pixelHeight,
              0);
}

TEST(ClipboardRecorderTest, ThumbnailNames) {
    // Builds an item around the content; only the content and `videoInfo` matter to
    // `thumbnailName`.
    const auto make = [](ClipboardContent content) {
        return ClipboardItem(UUID::random(), std::move(content), Date{}, std::nullopt, std::nullopt, false,
                             ClipboardOrigin::copy);
    };
    EXPECT_EQ(ClipboardRecorder::thumbnailName(make(ClipboardContent::image({"aa", 1, 1, 1, "aa.img", "aa.thumb"}))),
              "aa.thumb");
    EXPECT_EQ(ClipboardRecorder::thumbnailName(make(ClipboardContent::image({"aa", 1, 1, 1, "aa.img", {}}))),
              std::nullopt);
    auto video = make(ClipboardContent::files({"/v.mp4"}));
    // A file entry has no thumbnail until video information with a thumbnail name is attached.
    EXPECT_EQ(ClipboardRecorder::thumbnailName(video), std::nullopt);
    video.videoInfo = ClipboardVideoInfo{"v.mp4", 1, 1, "bb.vthumb"};
    EXPECT_EQ(ClipboardRecorder::thumbnailName(video), "bb.vthumb");
    EXPECT_EQ(ClipboardRecorder::thumbnailName(make(ClipboardContent::text("x"))), std::nullopt);
}

TEST(ClipboardRecorderTest, KindWordsAndLogLine) {
    EXPECT_EQ(ClipboardRecorder::recordedLogLine(ClipboardContent::text("abc"), ClipboardOrigin::copy),
              "item gravado (texto, origem copy)");
    // A URL text counts as a link, not as text.
    EXPECT_EQ(ClipboardRecorder::kindWord(ClipboardContent::text("https://kelo.app")), "link");
    EXPECT_EQ(ClipboardRecorder::kindWord(ClipboardContent::files({"/a"})), "arquivos");
    EXPECT_EQ(ClipboardRecorder::recordedLogLine(ClipboardContent::image({}), ClipboardOrigin::screenshot),
              "item gravado (imagem, origem screenshot)");
}

TEST(PasteboardReadRulesTest, SizesAreCheckedBeforeReading) {
    EXPECT_TRUE(PasteboardReadRules::pngFits(1000, 1000));
    EXPECT_FALSE(PasteboardReadRules::pngFits(1001, 1000));
    // TIFF is allowed four times the item limit: 4000 bytes fits a limit of 1000, 4001 does not.
    EXPECT_TRUE(PasteboardReadRules::tiffFits(4000, 1000));
    EXPECT_FALSE(PasteboardReadRules::tiffFits(4001, 1000));
    // 3 MB of TIFF with a 1 MB limit is converted (and judged again as PNG); 5 MB is not read.
    EXPECT_TRUE(PasteboardReadRules::tiffFits(3000000, 1000000));
    EXPECT_FALSE(PasteboardReadRules::tiffFits(5000000, 1000000));
    // The scaled limit saturates instead of wrapping, so even the largest count fits the largest
    // limit.
    EXPECT_TRUE(PasteboardReadRules::tiffFits(UINT64_MAX, INT64_MAX));  // no wrap-around
    // A negative limit refuses even an empty item.
    EXPECT_FALSE(PasteboardReadRules::pngFits(0, -1));
    EXPECT_TRUE(PasteboardReadRules::textFits(10000000, 10000000));
    EXPECT_FALSE(PasteboardReadRules::textFits(10000001, 10000000));
}

TEST(PasteboardReadRulesTest, OnlyPathsTheHistoryCanStore) {
    const std::string latin1 = "/home/ana/caf\xe9.txt";
    // The invalid UTF-8 path, the empty one and the relative one are dropped; the rest keep their
    // order, spaces and non-ASCII letters included.
    EXPECT_EQ(PasteboardReadRules::usableFilePaths({"/home/ana/a b.txt", latin1, "", "relativo.txt", "/tmp/ç"}),
              (std::vector<std::string>{"/home/ana/a b.txt", "/tmp/ç"}));
    EXPECT_EQ(PasteboardReadRules::recordableText(" \n\t"), std::nullopt);
    EXPECT_EQ(PasteboardReadRules::recordableText(" a "), " a ");
    // The invalid byte becomes the three-byte UTF-8 encoding of U+FFFD, and the rest of the text
    // is kept.
    EXPECT_EQ(PasteboardReadRules::recordableText("caf\xe9"), "caf\xef\xbf\xbd");
}

}  // namespace
}  // namespace kelo
