/*
 * Exercises ClipboardHistory through a fixture whose add passes one shared SequentialIDs
 * generator, so entries get predictable ids in call order. The cases cover the order of add's
 * refusals, the inclusive size edges, clamping of extreme policy values, folding a repeated copy
 * into its entry, the pinned group kept ahead of the limited unpinned group, touch, remove, clear,
 * video info, blob names, search and the JSON round trip. Two helpers read back entry texts and
 * the refusal kind, so each expectation stays on one line.
 */
#include "core/clipboard/ClipboardHistory.hpp"

#include "core/clipboard/ClipboardTestSupport.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace kelo {
namespace {

using namespace kelo::testing;
using IgnoreKind = ClipboardIgnoreReason::Kind;

// Reads every entry as text, so call it only on histories whose entries are all text; asText gives
// no value for other kinds.
std::vector<std::string> texts(const ClipboardHistory& history) {
    std::vector<std::string> out;
    for (const auto& item : history.items) out.push_back(*item.content.asText());
    return out;
}

// Yields a kind only for ignored results, so comparing it with a kind also checks that nothing was
// added or promoted; it expects every ignored result to carry a reason.
std::optional<IgnoreKind> refusal(const ClipboardAddResult& result) {
    if (result.kind != ClipboardAddResult::Kind::ignored) return std::nullopt;
    return result.reason->kind;
}

class ClipboardHistoryTest : public ::testing::Test {
protected:
    // std::ref keeps the std::function pointing at the fixture's one generator rather than a copy
    // of it, so consecutive adds continue a single id sequence.
    ClipboardAddResult add(ClipboardCandidate candidate) { return history.add(candidate, std::ref(ids)); }
    ClipboardAddResult add(const std::string& text) { return add(textCandidate(text)); }

    ClipboardHistory history;
    SequentialIDs ids;
};

TEST_F(ClipboardHistoryTest, RefusalsInTheirOrder) {
    ClipboardCandidate fromBitwarden = textCandidate("");
    fromBitwarden.sourceBundleID = "COM.BITWARDEN.DESKTOP";
    history.isPaused = true;
    // The pause check comes first: this candidate has empty text and an ignored source, yet the
    // reported reason is paused.
    EXPECT_EQ(refusal(add(fromBitwarden)), IgnoreKind::paused);
    history.isPaused = false;

    // Unpaused, the same empty candidate reports its ignored source, not its empty text, so the
    // source check precedes the emptiness check; the detail repeats the bundle identifier as the
    // candidate gave it.
    const auto ignoredApp = add(fromBitwarden);
    EXPECT_EQ(refusal(ignoredApp), IgnoreKind::ignoredApp);
    EXPECT_EQ(ignoredApp.reason->detail, "COM.BITWARDEN.DESKTOP");

    ClipboardCandidate marked = textCandidate("segredo");
    marked.pasteboardTypes = {"text/plain", "org.nspasteboard.ConcealedType", "org.nspasteboard.TransientType"};
    const auto concealed = add(marked);
    EXPECT_EQ(refusal(concealed), IgnoreKind::concealedOrTransient);
    // With both markers present, the detail names the first marker in the candidate's type list.
    EXPECT_EQ(concealed.reason->detail, "org.nspasteboard.ConcealedType");
    marked.pasteboardTypes = {"org.nspasteboard.concealedtype"};  // exact comparison
    // The lowercase spelling is not a marker, so the candidate is recorded.
    EXPECT_EQ(add(marked).kind, ClipboardAddResult::Kind::added);

    // Whitespace-only text counts as empty, including U+2003, and so does a file list with no
    // paths.
    EXPECT_EQ(refusal(add(" \n\t\u2003")), IgnoreKind::emptyText);
    EXPECT_EQ(refusal(add(ClipboardCandidate{ClipboardContent::files({}), at(kMarch2025), {}, {}, {}, {}})),
              IgnoreKind::emptyText);
    ClipboardCandidate noSource = textCandidate("x");
    // A candidate with no source application passes every check.
    EXPECT_EQ(add(noSource).kind, ClipboardAddResult::Kind::added);
}

TEST_F(ClipboardHistoryTest, SizeLimitsAtTheirEdges) {
    // The character edge is inclusive under the default policy: 200000 characters are recorded,
    // 200001 are refused.
    EXPECT_EQ(add(std::string(200000, 'a')).kind, ClipboardAddResult::Kind::added);
    EXPECT_EQ(refusal(add(std::string(200001, 'b'))), IgnoreKind::tooLarge);
    // Fewer than 200000 characters but more bytes than the item limit.
    history.policy.maxItemBytes = 1000;
    std::string accents;
    // 501 two-byte characters make 1002 bytes, over the 1000-byte limit, while their count is far
    // under the character limit.
    for (int i = 0; i < 501; ++i) accents += "\u00e9";  // 2 bytes each
    EXPECT_EQ(refusal(add(accents)), IgnoreKind::tooLarge);
    // Back to the default policy, so the image edge below is measured against the defaults.
    history.policy = ClipboardPolicy();

    const auto image = [](std::int64_t bytes) {
        return ClipboardCandidate{ClipboardContent::image(imageDescriptor("f" + std::to_string(bytes), bytes)),
                                  at(kMarch2025),
                                  {},
                                  {},
                                  {},
                                  {}};
    };
    // Under the default policy an image of exactly 10000000 bytes is recorded and one byte more is
    // refused.
    EXPECT_EQ(add(image(10000000)).kind, ClipboardAddResult::Kind::added);
    EXPECT_EQ(refusal(add(image(10000001))), IgnoreKind::tooLarge);

    history.policy.maxItemBytes = 3;
    // Path bytes are summed without separators: "ab" and "cd" make 4 bytes, over a limit of 3,
    // while "ab" and "c" make exactly 3 and fit.
    EXPECT_EQ(refusal(add(ClipboardCandidate{ClipboardContent::files({"ab", "cd"}), at(kMarch2025), {}, {}, {}, {}})),
              IgnoreKind::tooLarge);
    EXPECT_EQ(add(ClipboardCandidate{ClipboardContent::files({"ab", "c"}), at(kMarch2025), {}, {}, {}, {}}).kind,
              ClipboardAddResult::Kind::added);
}

TEST_F(ClipboardHistoryTest, ExtremeLimitsNeitherCrashNorWrap) {
    const auto max = std::numeric_limits<std::int64_t>::max();
    const auto min = std::numeric_limits<std::int64_t>::min();
    // The constructor clamps retention: the largest value becomes 90 days, and the smallest,
    // below, becomes 7.
    history.policy = ClipboardPolicy(max, {}, {}, max, max, max, max);
    EXPECT_EQ(history.policy.retentionDays, 90);
    EXPECT_EQ(add("a").kind, ClipboardAddResult::Kind::added);
    // itemLimitMB divides by 1000000 and does not overflow at the maximum.
    EXPECT_EQ(history.policy.itemLimitMB(), max / 1000000);

    history.policy = ClipboardPolicy(min, {}, {}, min, min, min, min);
    EXPECT_EQ(history.policy.retentionDays, 7);
    // With every size limit negative, even a single character is too large.
    EXPECT_EQ(refusal(add("b")), IgnoreKind::tooLarge);
    history.policy.maxTextCharacters = 10;
    history.policy.maxItemBytes = 10;
    EXPECT_EQ(add("c").kind, ClipboardAddResult::Kind::added);  // a negative limit keeps no unpinned entry
    EXPECT_TRUE(history.items.empty());
    // The smallest item limit still reports 1 MB.
    EXPECT_EQ(history.policy.itemLimitMB(), 1);

    ClipboardItem counted = textItem(9, "d");
    counted.copyCount = max;
    // Folding an equal copy and then touching the entry both leave a count already at the maximum
    // unchanged instead of wrapping.
    history = ClipboardHistory(ClipboardPolicy(), {counted});
    add("d");
    history.touch(uuid(9), at(kMarch2025));
    EXPECT_EQ(history.items[0].copyCount, max);
}

TEST_F(ClipboardHistoryTest, RepeatedCopyFoldsIntoItsEntry) {
    for (const char* t : {"one", "two", "three", "four"}) add(t);
    // Newest first.
    EXPECT_EQ(texts(history), (std::vector<std::string>{"four", "three", "two", "one"}));
    const ClipboardItem before = history.items[2];

    ClipboardCandidate again = textCandidate("two", at(kMarch2025 + 10));
    again.sourceAppName = "Editor";
    // A later copy of "two" that names its source application.
    const auto result = add(again);
    EXPECT_EQ(result.kind, ClipboardAddResult::Kind::promoted);
    EXPECT_EQ(texts(history), (std::vector<std::string>{"two", "four", "three", "one"}));
    const ClipboardItem& after = history.items[0];
    // Folding keeps the id and creation date, takes the new copy date and source name, raises the
    // count from 1 to 2 and moves the entry to the top; the returned item equals the stored entry.
    EXPECT_EQ(after.id, before.id);
    EXPECT_EQ(after.createdAt, before.createdAt);
    EXPECT_EQ(after.lastCopiedAt, at(kMarch2025 + 10));
    EXPECT_EQ(after.copyCount, 2);
    EXPECT_EQ(after.sourceAppName, "Editor");
    EXPECT_EQ(*result.item, after);

    // A copy without a source keeps the one the entry has.
    add("two");
    EXPECT_EQ(history.items[0].sourceAppName, "Editor");
}

TEST_F(ClipboardHistoryTest, OriginsOfFoldedCopies) {
    add("shot");
    // A non-copy origin replaces the entry's origin, a plain copy leaves screenshot in place, and
    // recording then replaces screenshot.
    add(textCandidate("shot", at(kMarch2025), ClipboardOrigin::screenshot));
    EXPECT_EQ(history.items[0].origin, ClipboardOrigin::screenshot);
    add(textCandidate("shot", at(kMarch2025), ClipboardOrigin::copy));
    EXPECT_EQ(history.items[0].origin, ClipboardOrigin::screenshot);
    add(textCandidate("shot", at(kMarch2025), ClipboardOrigin::recording));
    EXPECT_EQ(history.items[0].origin, ClipboardOrigin::recording);
}

TEST_F(ClipboardHistoryTest, PinnedEntriesComeFirstAndEscapeTheLimit) {
    history.policy.limit = 3;
    for (const char* t : {"a", "b", "c"}) add(t);
    history.togglePin(history.items[2].id);  // "a"
    history.togglePin(history.items[2].id);  // "b" joins below "a"
    // Each pin goes to the end of the pinned group, so "a" and "b" stay in pin order above the
    // unpinned "c".
    EXPECT_EQ(texts(history), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(history.pinnedCount(), 2);

    // Copying a pinned entry's content again moves it to index 0, still pinned.
    add("b");
    EXPECT_EQ(texts(history), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_TRUE(history.items[0].isPinned);

    for (const char* t : {"d", "e", "f"}) add(t);
    // The limit of 3 counts unpinned entries only: "c" falls out once "d", "e" and "f" arrive, and
    // both pinned entries stay.
    EXPECT_EQ(texts(history), (std::vector<std::string>{"b", "a", "f", "e", "d"}));

    // Unpinning while the unpinned group is full: top of that group, the oldest goes.
    history.togglePin(history.items[1].id);
    EXPECT_EQ(texts(history), (std::vector<std::string>{"b", "a", "f", "e"}));
    EXPECT_FALSE(history.items[1].isPinned);
}

TEST_F(ClipboardHistoryTest, LimitRules) {
    // 200 adds fill the default limit, as the next add shows.
    for (int i = 0; i < 200; ++i) add("item " + std::to_string(i));
    ClipboardItem pinned = textItem(999, "pinned", true);
    // Inserted directly, bypassing add, so a pinned entry sits at index 0.
    history.items.insert(history.items.begin(), pinned);
    add("newest");
    // The new entry goes right below the pinned one and the oldest, "item 0", is dropped: 1 pinned
    // plus 200 unpinned.
    ASSERT_EQ(history.items.size(), 201u);
    EXPECT_EQ(*history.items[1].content.asText(), "newest");
    EXPECT_EQ(*history.items.back().content.asText(), "item 1");

    // A lower limit takes effect on the next add or pin toggle, not before.
    history.policy.limit = 2;
    EXPECT_EQ(history.items.size(), 201u);
    history.togglePin(uuid(12345));  // unknown id: nothing at all
    EXPECT_EQ(history.items.size(), 201u);
    // Unpinning the inserted entry makes all 201 entries unpinned and applies the limit of 2 at
    // once.
    history.togglePin(history.items[0].id);
    EXPECT_EQ(history.items.size(), 2u);

    ClipboardHistory none(ClipboardPolicy(), {});
    none.policy.limit = 0;
    // With a limit of 0 the candidate is reported as added although nothing is kept.
    const auto result = none.add(textCandidate("gone"));
    EXPECT_EQ(result.kind, ClipboardAddResult::Kind::added);
    EXPECT_TRUE(none.items.empty());

    // The constructor trims: pinned "b" moves first, and with a limit of 1 only "a", the first
    // unpinned entry in the given order, survives.
    ClipboardHistory trimmed(ClipboardPolicy(1, {}, {}, 1, 1, 1, 7),
                             {textItem(1, "a"), textItem(2, "b", true), textItem(3, "c")});
    EXPECT_EQ(texts(trimmed), (std::vector<std::string>{"b", "a"}));
    // setLimit clamps a negative value to 0 and trims immediately, unlike assigning policy.limit.
    trimmed.setLimit(-5);
    EXPECT_EQ(trimmed.policy.limit, 0);
    EXPECT_EQ(texts(trimmed), (std::vector<std::string>{"b"}));
}

TEST_F(ClipboardHistoryTest, TouchRemoveClearAndVideoInfo) {
    for (const char* t : {"a", "b", "c"}) add(t);
    // Touching "a" at index 2 moves it to the top with count 2 and the given date.
    history.touch(history.items[2].id, at(kMarch2025 + 5));
    EXPECT_EQ(texts(history), (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_EQ(history.items[0].copyCount, 2);
    EXPECT_EQ(history.items[0].lastCopiedAt, at(kMarch2025 + 5));

    const ClipboardHistory before = history;
    // Unknown ids: touch and remove change nothing.
    history.touch(uuid(777), at(0));
    history.remove(uuid(777));
    EXPECT_EQ(history, before);
    // Video info is refused for a text entry and for an unknown id.
    EXPECT_FALSE(history.setVideoInfo(history.items[0].id, ClipboardVideoInfo{"x.mov", {}, {}, {}}));
    EXPECT_FALSE(history.setVideoInfo(uuid(777), std::nullopt));

    // A files entry accepts video info, and the info's thumbnail then counts as a referenced blob.
    add(ClipboardCandidate{ClipboardContent::files({"/v/x.mov"}), at(kMarch2025), {}, {}, {}, {}});
    const UUID video = history.items[0].id;
    EXPECT_TRUE(history.setVideoInfo(video, ClipboardVideoInfo{"x.mov", 10, 1.5, "aa.vthumb"}));
    EXPECT_EQ(history.referencedBlobNames(), (std::set<std::string>{"aa.vthumb"}));
    // Clearing the info with nullopt also reports success.
    EXPECT_TRUE(history.setVideoInfo(video, std::nullopt));
    EXPECT_FALSE(history.items[0].videoInfo);

    // Removing the files entry leaves a text-only list again, which texts() needs.
    history.remove(video);
    EXPECT_EQ(texts(history), (std::vector<std::string>{"a", "c", "b"}));
}

TEST_F(ClipboardHistoryTest, ClearKeepsPinnedInTheirOrder) {
    history = ClipboardHistory(ClipboardPolicy(),
                               {textItem(1, "p1", true), textItem(2, "p2", true), textItem(3, "p3", true),
                                textItem(4, "u1"), textItem(5, "u2"), textItem(6, "u3"), textItem(7, "u4")});
    ClipboardHistory copy = history;
    // clear(false) returns the four unpinned entries in list order and keeps the pinned ones in
    // theirs; clear(true) returns all seven.
    const auto removed = history.clear(false);
    ASSERT_EQ(removed.size(), 4u);
    EXPECT_EQ(*removed[0].content.asText(), "u1");
    EXPECT_EQ(texts(history), (std::vector<std::string>{"p1", "p2", "p3"}));
    EXPECT_EQ(copy.clear(true).size(), 7u);
    EXPECT_TRUE(copy.items.empty());
}

TEST_F(ClipboardHistoryTest, ReferencedBlobNamesCoverPinnedAndUnpinned) {
    ClipboardItem image(uuid(1), ClipboardContent::image(imageDescriptor("aa")), at(kMarch2025), {}, {}, true,
                        ClipboardOrigin::copy);
    ImageDescriptor noThumb = imageDescriptor("bb");
    noThumb.thumbnailFileName.reset();
    ClipboardItem other(uuid(2), ClipboardContent::image(noThumb), at(kMarch2025), {}, {}, false,
                        ClipboardOrigin::copy);
    history = ClipboardHistory(ClipboardPolicy(), {image, other, textItem(3, "t")});
    // Names come only from image entries, pinned or not; a missing thumbnail name is skipped and
    // text entries add nothing.
    EXPECT_EQ(history.referencedBlobNames(), (std::set<std::string>{"aa.img", "aa.thumb", "bb.img"}));
}

TEST_F(ClipboardHistoryTest, SearchMatchesTextPathsAndImageSources) {
    add("Ação rápida");
    add(ClipboardCandidate{ClipboardContent::files({"/tmp/Relatório.pdf"}), at(kMarch2025), {}, {}, {}, {}});
    ClipboardCandidate image{ClipboardContent::image(imageDescriptor("cc")), at(kMarch2025), {}, "Preview", {}, {}};
    add(image);
    // A whitespace-only query trims to empty and matches every entry.
    EXPECT_EQ(history.search("  ").size(), 3u);
    // Matching ignores case and diacritics: "acao" finds the text with accents, "RELATORIO" finds
    // the path.
    EXPECT_EQ(history.search("acao").size(), 1u);
    EXPECT_EQ(history.search("RELATORIO").size(), 1u);
    // The image matches through its source application name.
    EXPECT_EQ(history.search("preview").size(), 1u);
    EXPECT_EQ(history.search("1920").size(), 0u);
}

TEST(ClipboardHistoryJSONTest, NeedsBothKeysAndKeepsEveryEntry) {
    ClipboardHistory history(ClipboardPolicy(1, {}, {}, 5, 5, 5, 7), {textItem(1, "a")});
    history.items.push_back(textItem(2, "b"));  // over the limit: decoding does not trim
    const auto encoded = ClipboardHistoryJSON::encode(history);
    // ordered_json keeps "items" as the first key.
    EXPECT_EQ(encoded.begin().key(), "items");
    const auto decoded = ClipboardHistoryJSON::decode(nlohmann::json::parse(encoded.dump()));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->items.size(), 2u);
    // Decoding restores every field, so the round trip compares equal with isPaused false on both
    // sides.
    EXPECT_EQ(*decoded, history);
    // Without "policy", or without "items", decoding fails.
    EXPECT_FALSE(ClipboardHistoryJSON::decode(nlohmann::json::parse(R"({"items":[]})")));
    EXPECT_FALSE(ClipboardHistoryJSON::decode(nlohmann::json::parse(R"({"policy":{}})")));
}

}  // namespace
}  // namespace kelo
