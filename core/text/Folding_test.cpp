#include "core/text/Folding.hpp"

#include <gtest/gtest.h>

namespace kelo::text {
namespace {

TEST(FoldingTest, CaseMappingUsesRootLocale) {
    EXPECT_EQ(lowercased("AÇÃO ÍNDIO"), "ação índio");
    EXPECT_EQ(lowercased("I"), "i");  // not Turkish dotless
    EXPECT_EQ(uppercased("ação"), "AÇÃO");
}

TEST(FoldingTest, FoldedIgnoresCaseAndDiacriticsInBothForms) {
    const std::string composed = "Ação";
    const std::string decomposed = "Ac\u0327a\u0303o";
    EXPECT_EQ(folded(composed), "acao");
    EXPECT_EQ(folded(decomposed), "acao");
    EXPECT_EQ(folded("CAFÉ Über"), "cafe uber");
    EXPECT_EQ(folded("Straße"), "strasse");
    EXPECT_EQ(withoutDiacritics("Ação"), "Acao");
    EXPECT_EQ(folded(std::string("a\xff")), "a\uFFFD");
}

TEST(FoldingTest, WidthFoldingTouchesOnlyWideAndNarrowForms) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"\uFF2D\uFF4F\uFF44\uFF55\uFF4C\uFF4F\uFF53", "Modulos"},  // full-width letters keep their case
        {"\uFF11\uFF10\uFF05", "10%"},
        {"a\u3000b", "a b"},  // the ideographic space is a wide space
        {"\uFF76\uFF9E", "\u30AC"},  // half-width katakana and its voiced mark compose
        {"\uFB01 x\u00B2 \u00E9", "\uFB01 x\u00B2 \u00E9"},  // other compatibility forms stay
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(widthFolded(c.in), c.out) << c.in;
    EXPECT_EQ(widthFolded(std::string("a\xff")), "a\uFFFD");
}

TEST(FoldingTest, NormalFormsAndCanonicalEquality) {
    EXPECT_EQ(nfc("e\u0301"), "\u00e9");
    EXPECT_EQ(nfd("\u00e9"), "e\u0301");
    EXPECT_TRUE(canonicallyEqual("S\u00e3o Paulo", "Sa\u0303o Paulo"));
    EXPECT_FALSE(canonicallyEqual("Sao", "S\u00e3o"));
}

TEST(FoldingTest, Containment) {
    EXPECT_TRUE(containsCaseInsensitive("Minha NOTA", "nota"));
    EXPECT_TRUE(containsCaseInsensitive("Ca\u0301fe", "C\u00c1F"));
    EXPECT_FALSE(containsCaseInsensitive("Cafe", "café"));
    EXPECT_TRUE(containsFolded("Cafe com leite", "CAFÉ"));
    EXPECT_TRUE(containsFolded("x", ""));
}

}  // namespace
}  // namespace kelo::text
