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
        {"chuva-interna", "Chuva (de dentro de casa)", FocusSoundSource::file("chuva-interna", "m4a")},
        {"chuva-suave", "Chuva suave", FocusSoundSource::file("chuva-suave", "m4a")},
        {"cafe", "Cafeteria", FocusSoundSource::file("cafe", "m4a")},
        {"floresta-vento", "Floresta e vento", FocusSoundSource::file("floresta-vento", "m4a")},
        {"relogio", "Relógio (tique-taque)", FocusSoundSource::file("relogio-tictac", "m4a")},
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
        EXPECT_EQ(loops[i].isFile(), i < 5);
        EXPECT_EQ(loops[i].license, i < 5 ? "CC0 1.0" : "sem arquivo");
        if (!loops[i].isFile()) {
            EXPECT_EQ(loops[i].author, "gerado pelo Kelo");
            EXPECT_EQ(loops[i].originURL, "");
        }
    }
}

TEST(FocusSoundCatalogTest, LookupIsExactAndLeavesTheBellOut) {
    EXPECT_EQ(FocusSoundCatalog::sound("cafe"), FocusSoundCatalog::loops()[2]);
    EXPECT_FALSE(FocusSoundCatalog::sound(std::nullopt));
    EXPECT_FALSE(FocusSoundCatalog::sound("Cafe"));
    EXPECT_FALSE(FocusSoundCatalog::sound("cafe "));
    EXPECT_FALSE(FocusSoundCatalog::sound("sino"));
    EXPECT_EQ(FocusSoundCatalog::endBell().id, "sino");
    EXPECT_EQ(FocusSoundCatalog::endBell().name, "Sino (fim de fase)");
    EXPECT_EQ(FocusSoundCatalog::endBell().source, FocusSoundSource::file("sino", "m4a"));
    EXPECT_EQ(FocusSoundCatalog::endBell().license, "CC0 1.0");
}

TEST(FocusSoundCatalogTest, NoiseKinds) {
    EXPECT_EQ(label(NoiseKind::pink), "Ruído rosa");
    EXPECT_EQ(toString(NoiseKind::brown), "brown");
    EXPECT_EQ(noiseKindFromString("white"), NoiseKind::white);
    EXPECT_FALSE(noiseKindFromString("grey"));
    EXPECT_NE(FocusSoundSource::generated(NoiseKind::pink), FocusSoundSource::generated(NoiseKind::brown));
    EXPECT_NE(FocusSoundSource::file("a", "m4a"), FocusSoundSource::file("a", "wav"));
}

}  // namespace
}  // namespace kelo
