/*
 * Tests the fingerprint keys and URL detection of ClipboardContent, the defaults and blob names of
 * a new ClipboardItem, and the JSON read and write rules of ClipboardItemJSON. Fixtures come from
 * the test support helpers (uuid, at, imageDescriptor, textItem, bytesFromString, kMarch2025), and
 * decoding tests feed hand-written JSON text through json::parse. Failing cases stream their input
 * so a broken case names itself.
 */
#include "core/clipboard/ClipboardItem.hpp"

#include "core/clipboard/ClipboardTestSupport.hpp"
#include "core/clipboard/ContentFingerprint.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using namespace kelo::testing;
using nlohmann::json;

// Text and byte input of the same bytes hash alike, and hex("") matches fnv1a64 of an empty span.
// Text keys are "t:" plus the hash. Image keys take the descriptor's fingerprint verbatim after
// "i:", so an empty descriptor gives a bare "i:". An empty file list hashes like empty text.
TEST(ContentFingerprintTest, FNVVectorsAndContentKeys) {
    EXPECT_EQ(ContentFingerprint::hex(""), "cbf29ce484222325");
    EXPECT_EQ(ContentFingerprint::hex("abc"), "e71fa2190541574b");
    EXPECT_EQ(ContentFingerprint::hex(bytesFromString("abc")), "e71fa2190541574b");
    EXPECT_EQ(ContentFingerprint::hex("a"), "af63dc4c8601ec8c");  // a leading zero would stay in 16 digits
    EXPECT_EQ(ContentFingerprint::fnv1a64(std::span<const std::uint8_t>()), 0xcbf29ce484222325ULL);

    EXPECT_EQ(ClipboardContent::text("").fingerprint(), "t:cbf29ce484222325");
    EXPECT_EQ(ClipboardContent::text("abc").fingerprint(), "t:e71fa2190541574b");
    EXPECT_EQ(ClipboardContent::image(imageDescriptor("00ff")).fingerprint(), "i:00ff");
    EXPECT_EQ(ClipboardContent::image(ImageDescriptor{}).fingerprint(), "i:");
    EXPECT_EQ(ClipboardContent::files({}).fingerprint(), "f:cbf29ce484222325");
}

// The path list is hashed in order with NUL between paths, so {"a","b"} and the single path "a\0b"
// share a key. Equality still compares the paths, so the two contents differ.
TEST(ContentFingerprintTest, FileListsKeepOrderAndJoinWithNUL) {
    const auto ab = ClipboardContent::files({"a", "b"});
    EXPECT_NE(ab.fingerprint(), ClipboardContent::files({"b", "a"}).fingerprint());
    EXPECT_EQ(ab.fingerprint(), ClipboardContent::files({std::string("a\0b", 3)}).fingerprint());
    EXPECT_NE(ab, ClipboardContent::files({std::string("a\0b", 3)}));  // same key, different content
}

// The fingerprint hashes the text exactly as copied, while URL detection trims surrounding white
// space. So padded and bare copies become separate history entries, yet both show as links.
TEST(ContentFingerprintTest, SurroundingSpacesMakeADifferentEntryButStillALink) {
    const auto bare = ClipboardContent::text("https://kelo.app");
    const auto padded = ClipboardContent::text("  https://kelo.app\n");
    EXPECT_NE(bare.fingerprint(), padded.fingerprint());
    EXPECT_EQ(bare.displayKind(), ClipboardDisplayKind::url);
    EXPECT_EQ(padded.displayKind(), ClipboardDisplayKind::url);
}

TEST(ClipboardContentTest, LooksLikeURL) {
    const struct {
        const char* text;
        bool expected;
    } cases[] = {
        {"  HTTPS://KELO.APP/X  ", true},
        {"https://", false},
        {"http://a", true},
        {"ftp://a", true},
        {"ftp://", false},
        {"mailto:", false},
        {"mailto:a", true},
        {"MAILTO:a@b.c", true},
        {"www.kelo.app", false},
        {"https://a.com https://b.com", false},
        {"see https://a.com", false},
        {"https://a.com\u00a0x", false},  // a no-break space is white space too
        {"https://\u0301", false},  // a combining mark joins the slash: still the bare prefix
        {"https://\u00e9", true},
        {"", false},
        {" \n\t", false},
        {"file:///tmp/x", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ClipboardContent::looksLikeURL(c.text), c.expected) << c.text;
}

// The new-entry constructor sets lastCopiedAt to createdAt, copyCount to 1 and no video.
// allBlobNames lists the image's stored file and thumbnail, then the video thumbnail when one is
// set. Text content has no blobs. Only copy has no badge.
TEST(ClipboardItemTest, NewEntryDefaultsAndBlobNames) {
    const ClipboardItem item(uuid(1), ClipboardContent::image(imageDescriptor("ab")), at(100), "com.x", "X", false,
                             ClipboardOrigin::screenshot);
    EXPECT_EQ(item.lastCopiedAt, at(100));
    EXPECT_EQ(item.copyCount, 1);
    EXPECT_FALSE(item.videoInfo);
    EXPECT_EQ(item.allBlobNames(), (std::vector<std::string>{"ab.img", "ab.thumb"}));

    ClipboardItem withVideo = item;
    withVideo.videoInfo = ClipboardVideoInfo{"clip.mov", std::nullopt, std::nullopt, "cd.vthumb"};
    EXPECT_EQ(withVideo.allBlobNames(), (std::vector<std::string>{"ab.img", "ab.thumb", "cd.vthumb"}));
    withVideo.videoInfo->thumbnailFileName.reset();
    EXPECT_EQ(withVideo.allBlobNames().size(), 2u);
    EXPECT_TRUE(ClipboardContent::text("x").blobNames().empty());

    EXPECT_EQ(label(ClipboardOrigin::copy), std::nullopt);
    EXPECT_EQ(label(ClipboardOrigin::screenshot), "print");
    EXPECT_EQ(label(ClipboardOrigin::recording), "gravação");
}

// Only id, content and createdAt are required. A lower-case UUID is accepted, and uuidString
// prints it in upper case. lastCopiedAt falls back to createdAt, and the rest take the struct
// defaults.
TEST(ClipboardItemJSONTest, MinimalObjectReadsWithDefaults) {
    const auto item = ClipboardItemJSON::decodeItem(json::parse(
        R"({"id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f","content":{"text":{"_0":"oi"}},"createdAt":"2025-03-01T12:00:00Z"})"));
    ASSERT_TRUE(item) << item.error();
    EXPECT_EQ(item->id.uuidString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(*item->content.asText(), "oi");
    EXPECT_EQ(item->createdAt, at(kMarch2025));
    EXPECT_EQ(item->lastCopiedAt, item->createdAt);
    EXPECT_EQ(item->copyCount, 1);
    EXPECT_FALSE(item->isPinned);
    EXPECT_EQ(item->origin, ClipboardOrigin::copy);
    EXPECT_FALSE(item->sourceBundleID || item->sourceAppName || item->videoInfo);
}

// Each case appends keys to a valid head. JSON null reads as a missing key and gets its default,
// and unknown keys are ignored. copyCount accepts 5.0 and int64 max but rejects strings, 1.5, 2^63
// and 1e30. isPinned must be a JSON boolean, and origin matches case-sensitively. videoInfo must
// be an object with a string fileName and in-range numbers.
TEST(ClipboardItemJSONTest, NullsMissingKeysAndBadValues) {
    const std::string head =
        R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","content":{"text":{"_0":"oi"}},"createdAt":"2025-03-01T12:00:00Z")";
    const struct {
        const char* rest;
        bool readable;
    } cases[] = {
        {R"(,"isPinned":null})", true},
        {R"(,"origin":null,"lastCopiedAt":null,"copyCount":null,"sourceAppName":null})", true},
        {R"(,"unknown":[1,2,{"x":3}]})", true},
        {R"(,"copyCount":5.0})", true},
        {R"(,"copyCount":9223372036854775807})", true},
        {R"(,"origin":"clipboard"})", false},
        {R"(,"origin":"Copy"})", false},
        {R"(,"isPinned":"true"})", false},
        {R"(,"isPinned":1})", false},
        {R"(,"copyCount":"1"})", false},
        {R"(,"copyCount":1.5})", false},
        {R"(,"copyCount":9223372036854775808})", false},
        {R"(,"copyCount":1e30})", false},
        {R"(,"sourceBundleID":7})", false},
        {R"(,"lastCopiedAt":"ontem"})", false},
        {R"(,"videoInfo":{"byteCount":1}})", false},
        {R"(,"videoInfo":{"fileName":3}})", false},
        {R"(,"videoInfo":{"fileName":"a.mov","byteCount":1e300}})", false},
        {R"(,"videoInfo":"a.mov"})", false},
    };
    for (const auto& c : cases) {
        const auto item = ClipboardItemJSON::decodeItem(json::parse(head + c.rest));
        EXPECT_EQ(item.hasValue(), c.readable) << c.rest;
    }
    // A missing or unreadable id, a missing content, a missing or null createdAt, or a document
    // that is not an object each make the whole item unreadable.
    for (const char* bad :
         {R"({"content":{"text":{"_0":"oi"}},"createdAt":"2025-03-01T12:00:00Z"})",
          R"({"id":"nope","content":{"text":{"_0":"oi"}},"createdAt":"2025-03-01T12:00:00Z"})",
          R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","createdAt":"2025-03-01T12:00:00Z"})",
          R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","content":{"text":{"_0":"oi"}}})",
          R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","content":{"text":{"_0":"oi"}},"createdAt":null})",
          R"([1])"}) {
        EXPECT_FALSE(ClipboardItemJSON::decodeItem(json::parse(bad))) << bad;
    }
}

// The content object must hold exactly one known case key: two known keys, or only unknown ones,
// give the same error text. Beside one known key, extra keys are ignored, both outside and inside
// the case object. The payload sits under "_0" and must have the case's type. An image needs its
// four required fields, with byteCount inside int64.
TEST(ClipboardItemJSONTest, ContentNeedsExactlyOneKnownCase) {
    EXPECT_EQ(ClipboardItemJSON::decodeContent(json::parse(R"({"text":{"_0":"a"},"files":{"_0":[]}})")).error(),
              "Invalid number of keys found, expected one.");
    EXPECT_EQ(ClipboardItemJSON::decodeContent(json::parse(R"({"other":{"_0":"a"}})")).error(),
              "Invalid number of keys found, expected one.");
    const auto withExtra = ClipboardItemJSON::decodeContent(json::parse(R"({"text":{"_0":"a","x":1},"other":2})"));
    ASSERT_TRUE(withExtra);
    EXPECT_EQ(*withExtra->asText(), "a");
    for (const char* bad :
         {R"({"text":{}})", R"({"text":"a"})", R"({"text":{"_0":1}})", R"({"files":{"_0":["a",1]}})",
          R"({"files":{"_0":"a"}})", R"({"image":{"_0":{"fingerprint":"a"}}})",
          R"({"image":{"_0":{"fingerprint":"a","pixelWidth":1,"pixelHeight":1,"byteCount":-1e19}}})"}) {
        EXPECT_FALSE(ClipboardItemJSON::decodeContent(json::parse(bad))) << bad;
    }
    const auto image = ClipboardItemJSON::decodeContent(json::parse(
        R"({"image":{"_0":{"fingerprint":"ab","pixelWidth":2,"pixelHeight":3,"byteCount":4,"storedFileName":null}}})"));
    ASSERT_TRUE(image);
    EXPECT_EQ(*image->asImage(), (ImageDescriptor{"ab", 2, 3, 4, std::nullopt, std::nullopt}));
}

// Keys are written in a fixed order. Absent optionals (sourceAppName, the video thumbnail) are
// left out, not written as null. The UUID is written in upper case, zero-padded to full width.
// Reading the dumped text back gives an item equal to the original.
TEST(ClipboardItemJSONTest, WritesTheStoredFormAndReadsItBack) {
    ClipboardItem item(uuid(0xabcdef), ClipboardContent::files({"/tmp/a b.mov"}), at(kMarch2025), "com.x", std::nullopt,
                       true, ClipboardOrigin::recording);
    item.lastCopiedAt = at(kMarch2025 + 60);
    item.copyCount = 3;
    item.videoInfo = ClipboardVideoInfo{"a b.mov", 123, 4.5, std::nullopt};
    const auto encoded = ClipboardItemJSON::encode(item);
    EXPECT_EQ(encoded.dump(),
              R"({"id":"00000000-0000-0000-0000-000000ABCDEF","content":{"files":{"_0":["/tmp/a b.mov"]}},)"
              R"("createdAt":"2025-03-01T12:00:00Z","lastCopiedAt":"2025-03-01T12:01:00Z","copyCount":3,)"
              R"("sourceBundleID":"com.x","isPinned":true,"origin":"recording",)"
              R"("videoInfo":{"fileName":"a b.mov","byteCount":123,"durationSeconds":4.5}})");
    const auto decoded = ClipboardItemJSON::decodeItem(json::parse(encoded.dump()));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, item);
}

// Encoding drops the 750 ms, so the decoded date is the whole second. An item with a fractional
// date therefore does not survive a round trip unchanged.
TEST(ClipboardItemJSONTest, DatesKeepWholeSecondsOnly) {
    ClipboardItem item = textItem(1, "x");
    item.createdAt = at(kMarch2025) + std::chrono::milliseconds(750);
    item.lastCopiedAt = item.createdAt;
    const auto decoded = ClipboardItemJSON::decodeItem(json::parse(ClipboardItemJSON::encode(item).dump()));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->createdAt, at(kMarch2025));
}

}  // namespace
}  // namespace kelo
