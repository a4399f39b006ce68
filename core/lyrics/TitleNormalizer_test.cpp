/*
 * Checks the title normalizer against tables that pair a reported title, artist or text with the
 * exact expected output, and checks that NFD-decomposed input gives the same results as composed
 * input. The cleanTitle rows pin both what goes (bracketed or dashed edition words, featuring
 * credits, bracketed years) and what stays (live markers, a leading part, text that would leave
 * nothing). The normalizedQuery cases pin when no second query comes back, and that a changed
 * query loses its album but keeps its duration.
 */
#include "core/lyrics/TitleNormalizer.hpp"

#include "core/text/Folding.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

// One table row: the text passed in and the exact string the function must return. The input also
// labels a failing expectation.
struct TextCase {
    std::string input;
    std::string expected;
};

TEST(TitleNormalizerTest, CleanTitle) {
    // Rows worth noting: "(1999)" goes but "(12345)" stays. "Song-Remastered" stays, because a
    // dash without spaces around it is not a separator. "Song (Live (Remastered))" keeps the outer
    // group and only loses the inner one, leaving the space that came before it.
    const std::vector<TextCase> cases = {
        // Edition noise in brackets and after dashes.
        {"  Song (Remastered 2009)  ", "Song"},
        {"Song - 2011 Remaster", "Song"},
        {"Song \u2013 Radio Edit", "Song"},
        {"Song \u2014 Versão Acústica", "Song"},
        {"Song [Deluxe Edition]", "Song"},
        {"Song (feat. Other)", "Song"},
        {"Song feat. Other", "Song"},
        {"Song FEAT. Other", "Song"},
        {"Song (With Friend)", "Song"},
        {"Song (Prod. Someone)", "Song"},
        {"Song (1999)", "Song"},
        {"Song (+199)", "Song"},
        // Kept: not noise, or the first part, or nothing would be left.
        {"Song (Live)", "Song (Live)"},
        {"Song - Live", "Song - Live"},
        {"Song (12345)", "Song (12345)"},
        {"Intro - Outro", "Intro - Outro"},
        {"2011 - Song", "2011 - Song"},
        {"Deluxe", "Deluxe"},
        {"(Deluxe)", "(Deluxe)"},
        {"Featuring Song", "Featuring Song"},
        {"Song (Live (Remastered))", "Song (Live )"},
        {"Lovely", "Lovely"},
        {"Song-Remastered", "Song-Remastered"},
        // Real titles as players report them.
        {"Bohemian Rhapsody - Remastered 2011", "Bohemian Rhapsody"},
        {"Hotel California (2013 Remaster)", "Hotel California"},
        {"Smells Like Teen Spirit - 2021 Remaster", "Smells Like Teen Spirit"},
        {"Águas de Março - Versão Remasterizada", "Águas de Março"},
        {"Garota de Ipanema (Versão Ao Vivo)", "Garota de Ipanema"},
        {"Chega de Saudade - Versao Original", "Chega de Saudade"},
        {"Mais Que Nada (Bônus)", "Mais Que Nada"},
        {"Evidências - Ao Vivo", "Evidências - Ao Vivo"},
        {"Tá Vendo Aquela Lua (Ao Vivo)", "Tá Vendo Aquela Lua (Ao Vivo)"},
        {"Despacito (feat. Justin Bieber) - Remix", "Despacito - Remix"},
        {"Old Town Road (feat. Billy Ray Cyrus) [Remix]", "Old Town Road [Remix]"},
        {"Blinding Lights - Single Version", "Blinding Lights"},
        {"Let It Be (Remastered 2009) - Mono", "Let It Be"},
        {"Song\t\tTitle   (Explicit)", "Song Title"},
        {"", ""},
        {"   ", ""},
    };
    // The input is streamed into the failure message, so a broken row names itself.
    for (const TextCase& c : cases) { EXPECT_EQ(TitleNormalizer::cleanTitle(c.input), c.expected) << c.input; }
}

TEST(TitleNormalizerTest, DecomposedPortugueseNoiseWordsStillCount) {
    // Each title holds a noise word with an accented letter (ã, ú, ô, ç), so decomposing it really
    // changes its bytes.
    for (const std::string title : {"Song - Versão Acústica", "Song (Bônus)", "Song (Remasterização)"}) {
        const std::string decomposed = text::nfd(title);
        // Stops the check if nfd left the title unchanged; otherwise the next expectation would
        // only retest composed text.
        ASSERT_NE(decomposed, title);
        EXPECT_EQ(TitleNormalizer::cleanTitle(decomposed), "Song") << title;
    }
}

TEST(TitleNormalizerTest, PrimaryArtist) {
    const std::vector<TextCase> cases = {
        {"A, B & C", "A"},
        {"A; B", "A"},
        {"A feat. B", "A"},
        {"A FT. B", "A"},
        {"A Featuring B", "A"},
        {"A x B", "A"},
        {"A X B", "A"},
        {"A \u00D7 B", "A"},
        {"A and B", "A and B"},
        {"A/B", "A/B"},
        {"A,B", "A,B"},
        {", A", ", A"},
        {"  Anitta feat. Cardi B & Myke Towers ", "Anitta"},
        {"Zé Neto & Cristiano", "Zé Neto"},
        {"Tom Jobim; Vinicius de Moraes", "Tom Jobim"},
        {"Beyoncé", "Beyoncé"},
        {"", ""},
    };
    for (const TextCase& c : cases) { EXPECT_EQ(TitleNormalizer::primaryArtist(c.input), c.expected) << c.input; }
}

TEST(TitleNormalizerTest, ComparisonKey) {
    const std::vector<TextCase> cases = {
        {"", ""},
        {"?!… --", ""},
        {"Olá,   Mundo!", "ola mundo"},
        {"Blink-182", "blink 182"},
        {"AC/DC", "ac dc"},
        {"Beyoncé", "beyonce"},
        {"  Motörhead ", "motorhead"},
        {"Sigur Rós", "sigur ros"},
        {"P!nk", "p nk"},
        {"Ça Va?", "ca va"},
        {"東京事変", "東京事変"},
        {"Guns N' Roses", "guns n roses"},
        {"ÁGUAS DE MARÇO", "aguas de marco"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(TitleNormalizer::comparisonKey(c.input), c.expected) << c.input;
        // Every row is checked a second time from its NFD form, so composed and decomposed accents
        // must fold to the same key.
        EXPECT_EQ(TitleNormalizer::comparisonKey(text::nfd(c.input)), c.expected) << "decomposed " << c.input;
    }
}

TEST(TitleNormalizerTest, NormalizedQuery) {
    // Title and artist are already clean here, so nothing comes back even though an album and a
    // duration are present.
    EXPECT_EQ(TitleNormalizer::normalizedQuery({"Song", "Artist", "Album", 200.0}), std::nullopt);
    // Differences in surrounding spaces alone do not count as a change.
    EXPECT_EQ(TitleNormalizer::normalizedQuery({" Song ", "Artist ", std::nullopt, std::nullopt}), std::nullopt);
    // Decomposed text that cleans to itself is unchanged, not a second query.
    EXPECT_EQ(TitleNormalizer::normalizedQuery({text::nfd("Canção"), text::nfd("Zé"), std::nullopt, 1.0}),
              std::nullopt);

    // Both fields change. The result drops "Album" but keeps the 200.0 duration.
    const auto normalized = TitleNormalizer::normalizedQuery({"Song (Remastered)", "A feat. B", "Album", 200.0});
    EXPECT_EQ(normalized, (TrackQuery{"Song", "A", std::nullopt, 200.0}));

    // A change in the artist alone is enough to produce a second query.
    const auto onlyArtist = TitleNormalizer::normalizedQuery({"Song", "A & B", std::nullopt, std::nullopt});
    EXPECT_EQ(onlyArtist, (TrackQuery{"Song", "A", std::nullopt, std::nullopt}));
}

}  // namespace
}  // namespace kelo
