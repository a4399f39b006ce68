/*
 * Checks the catalog as a whole: the eight loops with their ids, names, sources, authors and
 * licenses in picker order; exact lookup by id; the bell kept out of the loops; the fallback noise
 * for each id; and the noise names and source equality. The fallback table includes ids outside
 * the catalog, so it tests the id rules of fallbackNoise and not only the listed sounds.
 */
#include "core/pomodoro/FocusSoundCatalog.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(FocusSoundCatalogTest, TheEightLoopsInPickerOrder) {
    struct Row {
        const char* id;
        const char* name;
        FocusSoundSource source;
    };
    const Row rows[] = {
        {"chuva-interna", "Chuva (de dentro de casa)", FocusSoundSource::file("chuva-interna", "ogg")},
        {"chuva-suave", "Chuva suave", FocusSoundSource::file("chuva-suave", "ogg")},
        {"cafe", "Cafeteria", FocusSoundSource::file("cafe", "ogg")},
        {"floresta-vento", "Floresta e vento", FocusSoundSource::file("floresta-vento", "ogg")},
        {"relogio", "Relógio (tique-taque)", FocusSoundSource::file("relogio-tictac", "ogg")},
        {"ruido-branco", "Ruído branco", FocusSoundSource::generated(NoiseKind::white)},
        {"ruido-rosa", "Ruído rosa", FocusSoundSource::generated(NoiseKind::pink)},
        {"ruido-marrom", "Ruído marrom", FocusSoundSource::generated(NoiseKind::brown)},
    };
    const auto& loops = FocusSoundCatalog::loops();
    ASSERT_EQ(loops.size(), std::size(rows));
    for (std::size_t i = 0; i < loops.size(); ++i) {
        EXPECT_EQ(loops[i].id, rows[i].id);
        EXPECT_EQ(loops[i].name, rows[i].name);
        EXPECT_EQ(loops[i].source, rows[i].source) << rows[i].id;
        // The first five loops are files and the last three are noises; the license and author
        // checks rely on this split.
        EXPECT_EQ(loops[i].isFile(), i < 5);
        EXPECT_EQ(loops[i].license, i < 5 ? "CC0 1.0" : "sem arquivo");
        EXPECT_EQ(loops[i].author, i < 5 ? "Kelo" : "gerado pelo Kelo");
        EXPECT_EQ(loops[i].originURL, "");
    }
}

TEST(FocusSoundCatalogTest, LookupIsExactAndLeavesTheBellOut) {
    // sound() returns a copy equal to the element in loops().
    EXPECT_EQ(FocusSoundCatalog::sound("cafe"), FocusSoundCatalog::loops()[2]);
    EXPECT_FALSE(FocusSoundCatalog::sound(std::nullopt));
    // Lookup is case-sensitive and does not trim.
    EXPECT_FALSE(FocusSoundCatalog::sound("Cafe"));
    EXPECT_FALSE(FocusSoundCatalog::sound("cafe "));
    // The bell has an id but is not a loop, so lookup misses it.
    EXPECT_FALSE(FocusSoundCatalog::sound("sino"));
    EXPECT_EQ(FocusSoundCatalog::endBell().id, "sino");
    EXPECT_EQ(FocusSoundCatalog::endBell().name, "Sino (fim de fase)");
    EXPECT_EQ(FocusSoundCatalog::endBell().source, FocusSoundSource::file("sino", "ogg"));
    EXPECT_TRUE(FocusSoundCatalog::endBell().isFile());
    EXPECT_EQ(FocusSoundCatalog::endBell().license, "CC0 1.0");
    EXPECT_EQ(FocusSoundCatalog::endBell().author, "Kelo");
    EXPECT_EQ(FocusSoundCatalog::endBell().originURL, "");
}

TEST(FocusSoundCatalogTest, FallbackNoiseForEachSound) {
    const struct {
        const char* id;
        const char* noise;
    } rows[] = {
        {"chuva-interna", "ruido-rosa"},  {"chuva-suave", "ruido-rosa"},    {"floresta-vento", "ruido-rosa"},
        {"relogio", "ruido-marrom"},      {"cafe", "ruido-branco"},         {"ruido-branco", "ruido-branco"},
        {"ruido-rosa", "ruido-branco"},   {"ruido-marrom", "ruido-branco"}, {"sino", "ruido-branco"},
        {"chuva-de-verao", "ruido-rosa"}, {"Chuva", "ruido-branco"},        {"relogio-tictac", "ruido-branco"},
    };
    for (const auto& row : rows) {
        // Ids outside the loops start from a copy of the bell, and the id is then overwritten.
        // fallbackNoise therefore sees only the id, as with "chuva-de-verao" or "relogio-tictac".
        FocusSound sound = FocusSoundCatalog::sound(row.id).value_or(FocusSoundCatalog::endBell());
        sound.id = row.id;
        const FocusSound fallback = FocusSoundCatalog::fallbackNoise(sound);
        // The fallback must equal the catalog's noise loop, compared through the optional that
        // sound() returns.
        EXPECT_EQ(fallback, FocusSoundCatalog::sound(row.noise)) << row.id;
        EXPECT_FALSE(fallback.isFile()) << row.id;
    }
}

TEST(FocusSoundCatalogTest, NoiseKinds) {
    // allNoiseKinds lists the kinds in white, pink, brown order.
    EXPECT_EQ(allNoiseKinds, (std::array{NoiseKind::white, NoiseKind::pink, NoiseKind::brown}));
    EXPECT_EQ(label(NoiseKind::white), "Ruído branco");
    EXPECT_EQ(label(NoiseKind::pink), "Ruído rosa");
    EXPECT_EQ(label(NoiseKind::brown), "Ruído marrom");
    EXPECT_EQ(toString(NoiseKind::brown), "brown");
    EXPECT_EQ(noiseKindFromString("white"), NoiseKind::white);
    EXPECT_FALSE(noiseKindFromString("grey"));
    // Source equality covers the noise kind and, on the next line, the file extension.
    EXPECT_NE(FocusSoundSource::generated(NoiseKind::pink), FocusSoundSource::generated(NoiseKind::brown));
    EXPECT_NE(FocusSoundSource::file("a", "m4a"), FocusSoundSource::file("a", "wav"));
}

}  // namespace
}  // namespace kelo
