/*
 * Pins cacheKey through a table that covers trimming, lower-casing, NFC composition, rounding of
 * the duration and the "-" for lengths that cannot be rounded. It also checks that decomposed
 * accents key the same as composed ones. Finally it checks that an equal key does not make two
 * queries equal values or the same member of a hash set.
 */
#include "core/lyrics/TrackQuery.hpp"

#include "core/text/Folding.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_set>

namespace kelo {
namespace {

// A query and the exact key string it must produce.
struct KeyCase {
    TrackQuery query;
    std::string key;
};

TEST(TrackQueryTest, CacheKeyTable) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The rounding rows show halves rounding away from zero (0.5 gives 1, -2.5 gives -3), while
    // 431.49 rounds down to 431.
    const std::vector<KeyCase> cases = {
        {{" Canção Azul ", "Banda X", std::nullopt, 431.4}, "canção azul|banda x||431"},
        {{"Canção Azul", "Banda X", "Mar", std::nullopt}, "canção azul|banda x|mar|-"},
        {{"t", "a", std::nullopt, 200.0}, "t|a||200"},
        {{"t", "a", std::nullopt, 0.5}, "t|a||1"},
        {{"t", "a", std::nullopt, 2.5}, "t|a||3"},
        {{"t", "a", std::nullopt, 431.49}, "t|a||431"},
        // Blanks, no-break spaces and tabs go; a line break stays.
        {{"\u00A0\tSong\t\u00A0", " A ", " B ", 1.0}, "song|a|b|1"},
        {{"Song\n", "A", std::nullopt, std::nullopt}, "song\n|a||-"},
        {{"ÁGUA", "A", std::nullopt, std::nullopt}, "água|a||-"},
        // Lengths that cannot be a whole number of seconds count as unknown.
        {{"t", "a", std::nullopt, nan}, "t|a||-"},
        {{"t", "a", std::nullopt, inf}, "t|a||-"},
        {{"t", "a", std::nullopt, 1e300}, "t|a||-"},
        {{"t", "a", std::nullopt, -2.5}, "t|a||-3"},
    };
    for (const KeyCase& c : cases) { EXPECT_EQ(c.query.cacheKey(), c.key) << c.query.title; }
}

TEST(TrackQueryTest, DecomposedAccentsKeyLikeComposedOnes) {
    const TrackQuery composed{"Canção", "Ñandú", "Ábum", 200.0};
    const TrackQuery decomposed{text::nfd(composed.title), text::nfd(composed.artist), text::nfd(*composed.album),
                                200.0};
    // Makes sure nfd really changed the text, so the key comparison is not trivially true.
    ASSERT_NE(composed.title, decomposed.title);
    EXPECT_EQ(composed.cacheKey(), decomposed.cacheKey());
}

TEST(TrackQueryTest, SameKeyIsNotSameValue) {
    const TrackQuery a{"Song", "Artist", std::nullopt, 200.0};
    // b differs in spacing, in case and by 0.2 s. Both fold to "song|artist||200", yet operator==
    // compares the raw fields.
    const TrackQuery b{"  SONG ", "artist", std::nullopt, 200.2};
    EXPECT_EQ(a.cacheKey(), b.cacheKey());
    EXPECT_NE(a, b);

    // The second a collapses into the first, but b stays, because hashing and == both use the raw
    // fields: size 2.
    std::unordered_set<TrackQuery> set = {a, b, a};
    EXPECT_EQ(set.size(), 2u);
}

}  // namespace
}  // namespace kelo
