#include "core/clipboard/ClipboardFilter.hpp"

#include "core/clipboard/ClipboardTestSupport.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using namespace kelo::testing;

std::vector<std::uint64_t> idsOf(const std::vector<ClipboardItem>& items) {
    std::vector<std::uint64_t> out;
    for (const auto& item : items) out.push_back(item.id.bytes[15]);
    return out;
}

ClipboardItem item(std::uint64_t id, ClipboardContent content, ClipboardOrigin origin = ClipboardOrigin::copy,
                   std::optional<std::string> app = std::nullopt, bool pinned = false) {
    return ClipboardItem(uuid(id), std::move(content), at(kMarch2025), std::nullopt, std::move(app), pinned, origin);
}

// One entry of every sort the filter tells apart.
std::vector<ClipboardItem> sampleItems() {
    return {
        item(1, ClipboardContent::text("https://kelo.app"), ClipboardOrigin::copy, "Navegador", true),
        item(2, ClipboardContent::text("leia https://kelo.app hoje")),
        item(3, ClipboardContent::text("Reunião às 14h"), ClipboardOrigin::copy, "Calendário"),
        item(4, ClipboardContent::image(imageDescriptor("aa")), ClipboardOrigin::screenshot),
        item(5, ClipboardContent::image(imageDescriptor("bb")), ClipboardOrigin::copy, "Visualizador de Imagens"),
        item(6, ClipboardContent::image(imageDescriptor("cc"))),
        item(7, ClipboardContent::files({"/home/ana/Vídeos/gravação.mp4"}), ClipboardOrigin::recording),
        item(8, ClipboardContent::files({"/tmp/notas.txt", "/tmp/Relatório Final.pdf"})),
    };
}

TEST(ClipboardKindFilterTest, LabelsAndRawValues) {
    std::vector<std::string> labels;
    for (const auto kind : allClipboardKindFilters) {
        labels.push_back(label(kind));
        EXPECT_EQ(clipboardKindFilterFromString(toString(kind)), kind);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"Tudo", "Fixados", "Texto", "Links", "Imagens", "Arquivos"}));
    EXPECT_FALSE(clipboardKindFilterFromString("videos"));
}

TEST(ClipboardFilterTest, KindsAndQueries) {
    const auto items = sampleItems();
    const struct {
        const char* query;
        ClipboardKindFilter kind;
        std::vector<std::uint64_t> expected;
    } cases[] = {
        {"   ", ClipboardKindFilter::all, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"", ClipboardKindFilter::pinned, {1}},
        {"", ClipboardKindFilter::url, {1}},
        {"", ClipboardKindFilter::text, {2, 3}},
        {"", ClipboardKindFilter::image, {4, 5, 6}},
        {"", ClipboardKindFilter::files, {7, 8}},
        {"print", ClipboardKindFilter::all, {4}},
        {"PRINT", ClipboardKindFilter::image, {4}},
        {"grava", ClipboardKindFilter::all, {7}},
        {"gravaç", ClipboardKindFilter::all, {7}},
        {"GRAVACAO", ClipboardKindFilter::files, {7}},
        {"visualizador", ClipboardKindFilter::all, {5}},
        {"navegador", ClipboardKindFilter::url, {1}},
        {"calendario", ClipboardKindFilter::all, {3}},
        {"reuniao", ClipboardKindFilter::all, {3}},
        {"REUNIÃO", ClipboardKindFilter::url, {}},
        {"kelo.app", ClipboardKindFilter::all, {1, 2}},
        {"relatorio final", ClipboardKindFilter::all, {8}},
        {"txt /tmp", ClipboardKindFilter::all, {}},  // each path alone, never across two
        {"1920", ClipboardKindFilter::all, {}},  // image contents are never searched
        {"aa", ClipboardKindFilter::all, {}},
        {"\n notas \t", ClipboardKindFilter::files, {8}},
    };
    ClipboardFoldCache cache;
    for (const auto& c : cases) {
        const auto plain = ClipboardFilter::apply(items, c.query, c.kind);
        EXPECT_EQ(idsOf(plain), c.expected) << c.query << " / " << toString(c.kind);
        EXPECT_EQ(cache.apply(items, c.query, c.kind), plain) << c.query;
    }
}

TEST(ClipboardFoldCacheTest, SameResultsAsTheUncachedFilterAcrossEdits) {
    std::vector<ClipboardItem> items = sampleItems();
    ClipboardFoldCache cache;
    const std::vector<std::string> queries = {"a", "ap", "app", "é", "E", "\u0301", "ção", "GRAV", "/", "zz"};
    const auto check = [&] {
        for (const auto& q : queries) {
            for (const auto kind : allClipboardKindFilters) {
                ASSERT_EQ(cache.apply(items, q, kind), ClipboardFilter::apply(items, q, kind)) << q;
            }
        }
    };
    check();
    EXPECT_EQ(cache.size(), items.size());

    // An id whose content changed is folded again, not served the old text.
    items[2].content = ClipboardContent::text("agora outro texto: zz");
    items[2].sourceAppName = "Outro App";
    check();
    items.erase(items.begin());
    check();
    EXPECT_EQ(cache.size(), items.size());  // entries of removed items are dropped

    const auto indices = cache.matchingIndices(items, "zz", ClipboardKindFilter::all);
    EXPECT_EQ(indices, (std::vector<std::size_t>{1}));
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
}

// Folds made on the loading thread and handed over give the same answers, and
// a handed-over fold never replaces a newer one the owner made meanwhile.
TEST(ClipboardFoldCacheTest, WarmedElsewhereAndAdoptedAnswersAlike) {
    std::vector<ClipboardItem> items = sampleItems();
    ClipboardFoldCache warmed;
    warmed.warm(items);
    EXPECT_EQ(warmed.size(), items.size());

    ClipboardFoldCache owner;
    items[2].content = ClipboardContent::text("agora outro texto: zz");  // the owner's copy changed first
    ASSERT_EQ(owner.apply(items, "zz", ClipboardKindFilter::all),
              ClipboardFilter::apply(items, "zz", ClipboardKindFilter::all));
    owner.adopt(std::move(warmed));
    EXPECT_EQ(warmed.size(), 0u);
    for (const std::string q : {"zz", "app", "ção", "GRAV", "/"}) {
        for (const auto kind : allClipboardKindFilters) {
            ASSERT_EQ(owner.apply(items, q, kind), ClipboardFilter::apply(items, q, kind)) << q;
        }
    }
    EXPECT_EQ(owner.size(), items.size());  // the stale fold of the changed entry is gone
}

TEST(ClipboardFilterTest, TextPreviews) {
    const struct {
        const char* text;
        std::int64_t max;
        const char* expected;
    } cases[] = {
        {"  primeira linha  \n\n\t segunda\t\r\n", 160, "primeira linha segunda"},
        {"a\u2028b\u0085c\rd", 160, "a b c d"},
        {"\n \n", 160, ""},
        {"abcdef", 3, "ab…"},
        {"abc", 3, "abc"},
        {"abcd", 1, "…"},
        {"abcd", 0, "…"},
        {"e\u0301e\u0301e\u0301", 2, "e\u0301…"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClipboardFilter::preview(ClipboardContent::text(c.text), c.max), c.expected) << c.text;
    }
    const std::string exactly160(160, 'x');
    EXPECT_EQ(ClipboardFilter::preview(ClipboardContent::text(exactly160), 160), exactly160);
    const std::string cut = ClipboardFilter::preview(ClipboardContent::text(std::string(161, 'x')), 160);
    EXPECT_EQ(cut, std::string(159, 'x') + "…");
}

TEST(ClipboardFilterTest, ImageAndFilePreviews) {
    EXPECT_EQ(ClipboardFilter::preview(ClipboardContent::image(imageDescriptor("aa")), 3), "Imagem 1920×1080");
    EXPECT_EQ(ClipboardFilter::preview(ClipboardContent::files({"/a/b/um.txt", "/c/dois/", "tres"}), 160),
              "um.txt, dois e mais 1");
    EXPECT_EQ(ClipboardFilter::preview(ClipboardContent::files({"/a/um.txt", "/"}), 160), "um.txt, /");
    EXPECT_EQ(ClipboardFilter::preview(ClipboardContent::files({}), 160), "");
    EXPECT_EQ(ClipboardFilter::preview(ClipboardContent::files({"/x/abcdefgh"}), 4), "abc…");
}

}  // namespace
}  // namespace kelo
