#include "core/text/Folding.hpp"

#include <cstdint>
#include <gtest/gtest.h>

namespace kelo::text {
namespace {

template <std::size_t N>
std::string bytes(const char (&literal)[N]) {
    return std::string(literal, N - 1);
}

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

// folded() cuts the text into pieces and takes most from a table; each case
// is where a cut in the wrong place, or a table entry, would part from ICU's
// passes over the whole text.
TEST(FoldingTest, FoldedAgreesWithTheWholeTextPasses) {
    const std::string cases[] = {
        "",
        "plain ascii, UPPER and lower 0123 !?",
        "a\u0301 e\u0327 o\u0308\u0304",  // marks after ASCII bases
        "\u0301leading mark, \u0345 ypogegrammeni",
        "\u212A kelvin, \u017F long s, \u0130 dotted I, \u0131 dotless i",
        "\u0390 \u03B0 \u1E9E \u00DF \uFB00 \u0149",  // folds that grow
        "\u03A3\u03C3\u03C2 final sigma, \u0345\u0301",
        "\u1100\u1161\u11A8 jamo, \uAC00 syllable, a\u1161",
        "\u0915\u093C\u093F devanagari, \u0627\u064E arabic",
        "\u05D1\u05BC hebrew, \u0E01\u0E34 thai",
        "\u6F22\u5B57 \U0001F3B5 emoji \U0001D400 math",
        "\u00C5\u030A \u212B angstrom \u0041\u030A",
        "\u0F73 \u0F75 \u0F81 tibetan",
        bytes("bad \xff\xfe bytes \xc3 cut \xe2\x82 and \xc3\xa3\x80 stray"),
        bytes("\xc0\xaf overlong, \xed\xa0\x80 surrogate, \xf4\x90\x80\x80 past"),
        bytes("nul\0inside"),
    };
    for (const auto& text : cases) EXPECT_EQ(folded(text), foldedWhole(text)) << text;
    // Every code point the table holds, alone and between letters and marks.
    for (char32_t c = 1; c < 0x800; ++c) {
        std::string one;
        if (c < 0x80) {
            one = std::string(1, static_cast<char>(c));
        } else {
            one = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
        }
        for (const std::string& text : {one, "A" + one + "\u0301b", one + one + "\u0345", "\u00E3" + one + "\u0308"}) {
            ASSERT_EQ(folded(text), foldedWhole(text)) << static_cast<std::uint32_t>(c);
        }
    }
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
