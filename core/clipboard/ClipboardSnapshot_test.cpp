/*
 * Tests ClipboardSnapshot decoding and encoding: the version probe, whole-document rejection on
 * any bad part, the nesting bound, policy defaults, makeHistory's limit, and a compact encoding
 * that reads back equal. Test documents are built as text by a helper, so each case alters a
 * single part of an otherwise good document. Decode results are checked by error kind, and
 * newerVersion errors also by the version they carry. Encoding failures come back as error values
 * from encoded().
 */
#include "core/clipboard/ClipboardSnapshot.hpp"

#include "core/clipboard/ClipboardTestSupport.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using namespace kelo::testing;
using SnapshotErrorKind = ClipboardSnapshotError::Kind;

const char* const kItem =
    R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","content":{"text":{"_0":"oi"}},"createdAt":"2025-03-01T12:00:00Z"})";

// An empty version string leaves the version key out, so document("") checks a missing version
// rather than an empty value.
std::string document(const std::string& version, const std::string& items = std::string("[") + kItem + "]",
                     const std::string& policy = "{}") {
    std::string out = "{";
    if (!version.empty()) out += "\"version\":" + version + ",";
    out += R"("savedAt":"2025-03-01T12:00:00Z","policy":)" + policy + R"(,"items":)" + items + "}";
    return out;
}

TEST(ClipboardSnapshotTest, VersionProbe) {
    // Each row gives the expected error kind, or none for success. The version is checked only on
    // success and for newerVersion. "1.0" reads as 1, but "1.5" and "1e300" are corrupt. The int64
    // maximum counts as newer, while 18446744073709551615 is corrupt. A newer version wins even
    // when savedAt, policy and items are all missing.
    const struct {
        std::string text;
        std::optional<SnapshotErrorKind> error;
        std::int64_t version;
    } cases[] = {
        {document("1"), std::nullopt, 1},
        {document("0"), std::nullopt, 0},
        {document("-4"), std::nullopt, -4},
        {document("1.0"), std::nullopt, 1},
        {document("2"), SnapshotErrorKind::newerVersion, 2},
        {R"({"version":2})", SnapshotErrorKind::newerVersion, 2},  // newer wins whatever else is missing
        {R"({"version":9223372036854775807,"x":})", SnapshotErrorKind::corrupt, 0},  // not JSON at all
        {document("9223372036854775807"), SnapshotErrorKind::newerVersion, 9223372036854775807},
        {document(""), SnapshotErrorKind::corrupt, 0},
        {document("null"), SnapshotErrorKind::corrupt, 0},
        {document("\"1\""), SnapshotErrorKind::corrupt, 0},
        {document("1.5"), SnapshotErrorKind::corrupt, 0},
        {document("1e300"), SnapshotErrorKind::corrupt, 0},
        {document("18446744073709551615"), SnapshotErrorKind::corrupt, 0},
        {"[1]", SnapshotErrorKind::corrupt, 0},
        {"", SnapshotErrorKind::corrupt, 0},
        {"{\"version\":1", SnapshotErrorKind::corrupt, 0},
    };
    for (const auto& c : cases) {
        const auto decoded = ClipboardSnapshot::decode(c.text);
        if (c.error) {
            ASSERT_FALSE(decoded) << c.text;
            EXPECT_EQ(decoded.error().kind, *c.error) << c.text;
            // Only newerVersion errors carry a version worth comparing; a corrupt error's version
            // is left unchecked.
            if (*c.error == SnapshotErrorKind::newerVersion) { EXPECT_EQ(decoded.error().version, c.version); }
        } else {
            ASSERT_TRUE(decoded) << c.text;
            EXPECT_EQ(decoded->version, c.version);
        }
    }
    // The description text names the kind, and adds the version in parentheses only for
    // newerVersion.
    EXPECT_EQ((ClipboardSnapshotError{SnapshotErrorKind::newerVersion, 2}.description()), "formato: newerVersion(2)");
    EXPECT_EQ(ClipboardSnapshotError{}.description(), "formato: corrupt");
}

TEST(ClipboardSnapshotTest, AnyBadPartMakesTheWholeDocumentCorrupt) {
    const std::string good = std::string("[") + kItem + "]";
    // Each document differs from a good one in one place: a bad extra item, empty content, items
    // not an array, a bad policy shape or value, a missing key, or an impossible date. Every one
    // must fail as corrupt, never decode partly.
    for (const std::string& bad : {
             document("1", std::string("[") + kItem + R"(,{"id":"x"}])"),
             document(
                 "1",
                 R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","content":{},"createdAt":"2025-03-01T12:00:00Z"}])"),
             document("1", "{}"),
             document("1", "null"),
             document("1", good, "[]"),
             document("1", good, R"({"limit":"many"})"),
             document("1", good, R"({"maxItemBytes":1e19})"),
             std::string(R"({"version":1,"policy":{},"items":[]})"),
             std::string(R"({"version":1,"savedAt":"2025-13-01T00:00:00Z","policy":{},"items":[]})"),
             std::string(R"({"items":[],"policy":{},"savedAt":"9853-03-01T12:00:00Z","version":0})"),
             std::string(R"({"version":1,"savedAt":"2025-03-01T12:00:00Z","items":[]})"),
         }) {
        const auto decoded = ClipboardSnapshot::decode(bad);
        ASSERT_FALSE(decoded) << bad;
        EXPECT_EQ(decoded.error().kind, SnapshotErrorKind::corrupt) << bad;
    }
}

TEST(ClipboardSnapshotTest, NestingIsBounded) {
    // There are 5000 nested arrays inside items, so decoding must stop with corrupt instead of
    // descending without bound.
    std::string deep = document("1", "[" + std::string(5000, '[') + std::string(5000, ']') + "]");
    EXPECT_EQ(ClipboardSnapshot::decode(deep).error().kind, SnapshotErrorKind::corrupt);
    // Brackets inside strings do not count.
    const std::string bracketText = R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","content":{"text":{"_0":")" +
                                    std::string(100, '[') + R"(\"]]"}},"createdAt":"2025-03-01T12:00:00Z"}])";
    // The text holds 100 '[' and an escaped quote followed by "]]". Decoding succeeds only if
    // bracket counting skips string contents and escapes.
    const auto decoded = ClipboardSnapshot::decode(document("1", bracketText));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded->items[0].content.asText(), std::string(100, '[') + "\"]]");
}

TEST(ClipboardSnapshotTest, EmptyPolicyTakesDefaultsAndUnknownKeysAreIgnored) {
    // Unknown keys at the top level and inside the policy are ignored. An empty policy then equals
    // the default ClipboardPolicy.
    const auto decoded = ClipboardSnapshot::decode(
        R"({"items":[],"extra":{"a":[1]},"policy":{"futureKey":true},"savedAt":"2025-03-01T12:00:00Z","version":1})");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->policy, ClipboardPolicy());
    EXPECT_TRUE(decoded->items.empty());
    EXPECT_EQ(decoded->savedAt, at(kMarch2025));
}

TEST(ClipboardSnapshotTest, MakeHistoryAppliesTheStoredLimitOnce) {
    std::string items = "[";
    for (int i = 0; i < 5; ++i) {
        if (i) items += ",";
        // Items get ids 1 to 5 and texts t0 to t4, and only the last one (i == 4) is pinned.
        ClipboardItem item = textItem(static_cast<std::uint64_t>(i + 1), "t" + std::to_string(i), i == 4);
        items += ClipboardItemJSON::encode(item).dump();
    }
    items += "]";
    const auto decoded = ClipboardSnapshot::decode(document("1", items, R"({"limit":2})"));
    ASSERT_TRUE(decoded);
    // Decoding keeps all five items and does not apply the limit of 2; makeHistory applies it.
    EXPECT_EQ(decoded->items.size(), 5u);
    const ClipboardHistory history = decoded->makeHistory();
    ASSERT_EQ(history.items.size(), 3u);
    EXPECT_EQ(*history.items[0].content.asText(), "t4");  // the pinned one, first
    EXPECT_EQ(*history.items[1].content.asText(), "t0");
    EXPECT_FALSE(history.isPaused);
}

TEST(ClipboardSnapshotTest, EncodesCompactlyAndReadsBack) {
    ClipboardHistory history(ClipboardPolicy(), {textItem(1, "a/b \"c\"", true), textItem(2, "ção")});
    history.isPaused = true;
    // savedAt carries 999 extra milliseconds. The encoded date holds whole seconds, so the decoded
    // savedAt below equals at(kMarch2025).
    const ClipboardSnapshot snapshot(history, at(kMarch2025) + std::chrono::milliseconds(999));
    EXPECT_EQ(snapshot.version, 1);
    const auto json = snapshot.encoded();
    ASSERT_TRUE(json);
    // The output must start with version, savedAt and policy in that order, with the default limit
    // of 200.
    EXPECT_EQ(json->rfind(R"({"version":1,"savedAt":"2025-03-01T12:00:00Z","policy":{"limit":200,)", 0), 0u);
    EXPECT_EQ(json->find('\n'), std::string::npos);
    EXPECT_NE(json->find(R"("items":[{"id":"00000000-0000-0000-0000-000000000001")"), std::string::npos);
    const auto decoded = ClipboardSnapshot::decode(*json);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->savedAt, at(kMarch2025));
    EXPECT_EQ(decoded->items, snapshot.items);
    EXPECT_EQ(decoded->policy, snapshot.policy);
    // Restoring through makeHistory must give back the original history's items.
    EXPECT_EQ(ClipboardSnapshot::decode(*json)->makeHistory().items, history.items);
}

TEST(ClipboardSnapshotTest, EncodingErrorsAreValues) {
    ClipboardSnapshot snapshot;
    snapshot.savedAt = at(kMarch2025);
    // This byte pair is not well-formed UTF-8, so encoded() fails with a non-empty message instead
    // of producing text.
    snapshot.items.push_back(textItem(1, "bad \xc3\x28 utf-8"));
    const auto json = snapshot.encoded();
    ASSERT_FALSE(json);
    EXPECT_FALSE(json.error().empty());

    snapshot.items.clear();
    // A bad string in the policy's ignoredBundleIDs fails the whole encoding, just as a bad item
    // text does.
    snapshot.policy.ignoredBundleIDs.insert("\xff");
    EXPECT_FALSE(snapshot.encoded());
}

}  // namespace
}  // namespace kelo
