/*
 * Checks the pure functions that decide what the clipboard tab shows. It covers which body (the
 * list or one of four empty states) and which footer follow from recording, paused and the item
 * counts. It also pins the exact Portuguese texts of the empty states, footers and clear dialog,
 * and the kind-filter menu's icon and tooltip. Each test calls the static functions directly with
 * literal inputs, so no history or settings object is needed.
 */
#include "core/clipboard/ClipboardTabPresentation.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using C = ClipboardTabContent;
using FK = ClipboardFooter::Kind;

// Content and footer together, for each state of the model.
TEST(ClipboardTabPresentationTest, ContentAndFooter) {
    // One row per model state. items and visible are counts, but content only receives whether
    // each is zero, while footer receives the item count itself with 0 pinned and a 7-day
    // retention.
    const struct {
        bool recording;
        bool paused;
        std::size_t items;
        std::size_t visible;
        C content;
        FK footer;
    } cases[] = {
        {false, false, 0, 0, C::recordingOff, FK::counts}, {false, true, 0, 0, C::recordingOff, FK::paused},
        {false, false, 3, 3, C::list, FK::recordingOff},   {false, true, 3, 3, C::list, FK::recordingOff},
        {true, true, 0, 0, C::paused, FK::paused},         {true, true, 2, 2, C::list, FK::paused},
        {true, false, 0, 0, C::nothingCopied, FK::counts}, {true, false, 4, 0, C::nothingFound, FK::counts},
        {true, false, 4, 1, C::list, FK::counts},
    };
    // The rows show that the footer ignores visible. With recording off it says recordingOff once
    // there are items, and with no items it shows paused or counts by the paused flag. With
    // recording on, in every row here, paused gives paused and not paused gives counts.
    for (const auto& c : cases) {
        EXPECT_EQ(ClipboardTabPresentation::content(c.recording, c.paused, c.items == 0, c.visible == 0), c.content)
            << c.recording << c.paused << c.items << c.visible;
        // The footer's last three arguments are items, pinned and days, as the Texts test below
        // shows.
        EXPECT_EQ(ClipboardTabPresentation::footer(c.recording, c.paused, c.items, 0, 7).kind, c.footer)
            << c.recording << c.paused << c.items << c.visible;
    }
}

TEST(ClipboardTabPresentationTest, Texts) {
    const auto off = ClipboardTabPresentation::emptyState(C::recordingOff);
    ASSERT_TRUE(off);
    EXPECT_EQ(off->symbol, "doc.on.clipboard");
    EXPECT_EQ(off->title, "Histórico desligado");
    EXPECT_EQ(off->detail, "Quando você ativar, o Kelo guarda o que você copia (texto, links, imagens e arquivos), "
                           "cifrado só neste computador. Senhas de gerenciadores ficam de fora.");
    EXPECT_EQ(off->actionTitle, "Ativar histórico");
    // The paused empty state carries no action title, unlike recordingOff, whose action turns the
    // history on.
    EXPECT_EQ(ClipboardTabPresentation::emptyState(C::paused),
              (ClipboardEmptyState{"pause.circle", "Histórico pausado",
                                   "Retome em Ajustes do Clipboard para voltar a gravar.", std::nullopt}));
    EXPECT_EQ(ClipboardTabPresentation::emptyState(C::nothingCopied)->detail,
              "Copie algo (Ctrl+C) e vai aparecer aqui.");
    EXPECT_EQ(ClipboardTabPresentation::emptyState(C::nothingFound)->title, "Nada encontrado");
    // The list has no empty state, so emptyState returns nothing for it.
    EXPECT_EQ(ClipboardTabPresentation::emptyState(C::list), std::nullopt);

    // The counts footer puts items, pinned and retention days into one sentence and offers no
    // action.
    EXPECT_EQ(
        ClipboardTabPresentation::footer(true, false, 5, 1, 30),
        (ClipboardFooter{FK::counts, "5 itens, 1 fixados, guardados por 30 dias (fixados não expiram)", std::nullopt}));
    // With recording off and items present, the footer offers the "Ativar" action instead of
    // counts.
    EXPECT_EQ(ClipboardTabPresentation::footer(false, false, 2, 0, 7),
              (ClipboardFooter{FK::recordingOff, "Gravação desligada", "Ativar"}));
    EXPECT_EQ(ClipboardTabPresentation::footer(true, true, 0, 0, 7).text, "Pausado (Ajustes do Clipboard)");
    // With recording off but no items, the counts text is still shown, matching the first row of
    // ContentAndFooter.
    EXPECT_EQ(ClipboardTabPresentation::footer(false, false, 0, 0, 7).text,
              "0 itens, 0 fixados, guardados por 7 dias (fixados não expiram)");
}

TEST(ClipboardTabPresentationTest, ClearConfirmationCounts) {
    // The arguments are total items, pinned items and whether pinned ones are included. With
    // nothing pinned the count covers all items and no include-pinned option is offered.
    const auto none = ClipboardTabPresentation::clearConfirmation(5, 0, false);
    EXPECT_EQ(none.title, "Limpar o histórico?");
    EXPECT_EQ(none.message, "Vou apagar 5 de 5 itens. Não dá para desfazer.");
    EXPECT_EQ(none.includePinnedTitle, std::nullopt);
    // Keeping 2 pinned of 5 leaves 3 to delete, and the option title names the pinned count.
    const auto keep = ClipboardTabPresentation::clearConfirmation(5, 2, false);
    EXPECT_EQ(keep.message, "Vou apagar 3 de 5 itens. Não dá para desfazer.");
    EXPECT_EQ(keep.count, 3u);
    EXPECT_EQ(keep.includePinnedTitle, "Incluir os 2 fixados");
    // Including the pinned ones brings the count back to all 5.
    EXPECT_EQ(ClipboardTabPresentation::clearConfirmation(5, 2, true).message,
              "Vou apagar 5 de 5 itens. Não dá para desfazer.");
}

TEST(ClipboardTabPresentationTest, KindMenu) {
    EXPECT_EQ(ClipboardTabPresentation::kindMenuSymbol(ClipboardKindFilter::all), "line.3.horizontal.decrease.circle");
    EXPECT_FALSE(ClipboardTabPresentation::kindMenuIsFiltered(ClipboardKindFilter::all));
    EXPECT_EQ(ClipboardTabPresentation::kindMenuTooltip(ClipboardKindFilter::all), "Filtro: Tudo");
    // Every filter except all switches to the filled icon and counts as filtered. The tooltip
    // joins "Filtro: " with a plural label, such as "Imagens" for image.
    for (const auto filter : allClipboardKindFilters) {
        if (filter == ClipboardKindFilter::all) continue;
        EXPECT_EQ(ClipboardTabPresentation::kindMenuSymbol(filter), "line.3.horizontal.decrease.circle.fill");
        EXPECT_TRUE(ClipboardTabPresentation::kindMenuIsFiltered(filter));
    }
    EXPECT_EQ(ClipboardTabPresentation::kindMenuTooltip(ClipboardKindFilter::image), "Filtro: Imagens");
}

}  // namespace
}  // namespace kelo
