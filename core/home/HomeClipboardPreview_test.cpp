/*
 * Checks that latest orders by copy time, then id text, and honours its limit. Also checks what
 * row extracts from text, URL, image and file contents, and what mark shows. The helpers build
 * UUIDs with only the first and last bytes set, and items that differ only in seconds after a
 * fixed base time.
 */
#include "core/home/HomeClipboardPreview.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace kelo {
namespace {

// A fixed instant, so that only the added seconds separate the items.
const Date base = Date{} + std::chrono::seconds(1740830400);

// Every other byte keeps UUID's default. Distinct first bytes are enough to order the ids.
UUID uuid(std::uint8_t first, std::uint8_t last = 0) {
    UUID id;
    id.bytes[0] = first;
    id.bytes[15] = last;
    return id;
}

// Every item is built with base as its date. lastCopiedAt is then overwritten, so it is the only
// time that varies.
ClipboardItem entry(UUID id, ClipboardContent content, int secondsAfterBase, bool pinned = false) {
    ClipboardItem item(id, std::move(content), base, std::nullopt, std::nullopt, pinned, ClipboardOrigin::copy);
    item.lastCopiedAt = base + std::chrono::seconds(secondsAfterBase);
    return item;
}

std::vector<UUID> ids(const std::vector<HomeClipboardPreview::Row>& rows) {
    std::vector<UUID> out;
    for (const auto& row : rows) out.push_back(row.id);
    return out;
}

TEST(HomeClipboardPreviewTest, NewestFirstAndIDTextBreaksTies) {
    // 0x0A… sorts before 0xA0… as text ("0A" < "A0"), and so do the bytes.
    const UUID low = uuid(0x0A), high = uuid(0xA0), later = uuid(0x55), older = uuid(0x01);
    // Stops the test if text order and byte order disagree, since the expectations below rely on
    // both.
    ASSERT_LT(low.uuidString(), high.uuidString());
    const std::vector<ClipboardItem> forward = {
        entry(older, ClipboardContent::text("velho"), 0),
        entry(low, ClipboardContent::text("a"), 10),
        entry(high, ClipboardContent::text("b"), 10, /*pinned=*/true),
        entry(later, ClipboardContent::text("novo"), 20),
    };
    // Reversing the input shows the result does not depend on input position. high is pinned yet
    // still follows low, so pinning has no effect.
    std::vector<ClipboardItem> backward = forward;
    std::reverse(backward.begin(), backward.end());
    for (const auto& items : {forward, backward}) {
        EXPECT_EQ(ids(HomeClipboardPreview::latest(items, 10)), (std::vector<UUID>{later, low, high, older}));
        // With limit 2, only the newest item and the first of the tied pair remain.
        EXPECT_EQ(ids(HomeClipboardPreview::latest(items, 2)), (std::vector<UUID>{later, low}));
    }
    EXPECT_TRUE(HomeClipboardPreview::latest(forward, 0).empty());
    // A negative limit acts as 0.
    EXPECT_TRUE(HomeClipboardPreview::latest(forward, -3).empty());
    EXPECT_TRUE(HomeClipboardPreview::latest({}, 2).empty());
}

// Same id and same time: only the input position can decide, and "primeiro" stays first.
TEST(HomeClipboardPreviewTest, RepeatedIDsKeepTheirInputOrder) {
    const UUID same = uuid(7);
    const std::vector<ClipboardItem> items = {entry(same, ClipboardContent::text("primeiro"), 5),
                                              entry(same, ClipboardContent::text("segundo"), 5)};
    const auto rows = HomeClipboardPreview::latest(items, 2);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text, "primeiro");
    EXPECT_EQ(rows[1].text, "segundo");
}

TEST(HomeClipboardPreviewTest, Rows) {
    using Kind = ClipboardDisplayKind;
    // 61 characters exceed the 60 limit. The expected text is 59 x's plus an ellipsis.
    const std::string sixtyOne(61, 'x');
    const struct {
        ClipboardContent content;
        std::string text;
        Kind kind;
        std::optional<std::string> hex;
    } cases[] = {
        {ClipboardContent::text("  ff8000 \n"), "ff8000", Kind::text, "#FF8000"},
        {ClipboardContent::text("#abcdef"), "#abcdef", Kind::text, "#ABCDEF"},
        {ClipboardContent::text("cor #abcdef"), "cor #abcdef", Kind::text, std::nullopt},
        {ClipboardContent::text("https://kelo.example/a"), "https://kelo.example/a", Kind::url, std::nullopt},
        {ClipboardContent::text("linha um\n\n  linha dois  "), "linha um linha dois", Kind::text, std::nullopt},
        {ClipboardContent::text(sixtyOne), std::string(59, 'x') + "\u2026", Kind::text, std::nullopt},
        {ClipboardContent::image(ImageDescriptor{"00", 640, 480, 9, "00.img", {}}), "Imagem 640\u00d7480", Kind::image,
         std::nullopt},
        // The preview of a file list carries a name's line break: the row keeps the first line.
        {ClipboardContent::files({"/tmp/\n\nrelat\u00f3rio\nfinal.txt"}), "relat\u00f3rio", Kind::files, std::nullopt},
        {ClipboardContent::files({"/tmp/ffffff"}), "ffffff", Kind::files, std::nullopt},
    };
    // Each case uses id uuid(1) and time base, so only the content varies.
    for (const auto& c : cases) {
        const auto row = HomeClipboardPreview::row(entry(uuid(1), c.content, 0));
        EXPECT_EQ(row.id, uuid(1));
        EXPECT_EQ(row.text, c.text);
        EXPECT_EQ(row.kind, c.kind) << c.text;
        EXPECT_EQ(row.hex, c.hex) << c.text;
    }
}

TEST(HomeClipboardPreviewTest, MarkShowsASwatchForAColourCode) {
    using Row = HomeClipboardPreview::Row;
    using Mark = HomeClipboardPreview::Mark;
    // "#FF8000" parses to channels 255, 128 and 0 over 255. The symbol is still given next to the
    // swatch.
    EXPECT_EQ(HomeClipboardPreview::mark(Row{uuid(1), "ff8000", ClipboardDisplayKind::text, "#FF8000"}),
              (Mark{ColorComponents{1.0, 128 / 255.0, 0.0}, "text.alignleft"}));
    // An unreadable code gives no swatch, and the text symbol still shows.
    EXPECT_EQ(HomeClipboardPreview::mark(Row{uuid(1), "x", ClipboardDisplayKind::text, "#GG0000"}),
              (Mark{std::nullopt, "text.alignleft"}));
    EXPECT_EQ(HomeClipboardPreview::mark(Row{uuid(1), "x", ClipboardDisplayKind::url, std::nullopt}).symbol, "link");
    EXPECT_EQ(HomeClipboardPreview::symbolName(ClipboardDisplayKind::image), "photo");
    EXPECT_EQ(HomeClipboardPreview::symbolName(ClipboardDisplayKind::files), "doc");
}

}  // namespace
}  // namespace kelo
