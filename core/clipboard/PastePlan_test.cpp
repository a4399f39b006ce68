/*
 * Pins PastePlan's decisions, its banner texts and durations, and the round trip of action names.
 * Each banner string is compared exactly, so editing wording in ClipboardBanners breaks these
 * tests.
 */
#include "core/clipboard/PastePlan.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using ContentKind = ClipboardContent::Kind;

// Without plain text the accessibility flag does not matter: both cases give nothingToPaste.
TEST(PastePlanTest, PlainTextPastePlans) {
    EXPECT_EQ(PastePlan::plan(true, true), PasteAction::writeThenSimulatePaste);
    EXPECT_EQ(PastePlan::plan(true, false), PasteAction::writeThenAskUserToPaste);
    EXPECT_EQ(PastePlan::plan(false, true), PasteAction::nothingToPaste);
    EXPECT_EQ(PastePlan::plan(false, false), PasteAction::nothingToPaste);
}

// Every pairing of the two request flags except both true is checked against both accessibility
// answers; trusted stands for accessibilityGranted.
TEST(PastePlanTest, UsingARowPastesOnlyWhenAsked) {
    const struct {
        bool forcePaste;
        bool pasteOnClick;
        bool trusted;
        std::optional<PasteAction> action;
    } cases[] = {
        {false, false, true, std::nullopt},  // a click only copies
        {false, false, false, std::nullopt},
        {false, true, true, PasteAction::writeThenSimulatePaste},
        {false, true, false, PasteAction::writeThenAskUserToPaste},
        {true, false, true, PasteAction::writeThenSimulatePaste},  // "Colar"
        {true, false, false, PasteAction::writeThenAskUserToPaste},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PastePlan::forUse(c.forcePaste, c.pasteOnClick, c.trusted), c.action)
            << c.forcePaste << c.pasteOnClick << c.trusted;
    }
}

// The ask-to-paste banner stays 10 seconds and its wording depends on kind; the no-plain-text and
// key-failure banners stay 4.
TEST(PastePlanTest, BannersByActionAndKind) {
    EXPECT_EQ(PastePlan::message(PasteAction::writeThenSimulatePaste, ContentKind::text), std::nullopt);
    const auto text = PastePlan::message(PasteAction::writeThenAskUserToPaste, ContentKind::text);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, "Copiei como texto simples. Aperte Ctrl+V para colar (para o Kelo colar sozinho, libere a "
                          "Acessibilidade em Ajustes > Permissões).");
    EXPECT_EQ(text->seconds, 10);
    // An image or a file list is not pasted as plain text, so the banner does not say it is.
    for (const auto kind : {ContentKind::image, ContentKind::files}) {
        const auto banner = PastePlan::message(PasteAction::writeThenAskUserToPaste, kind);
        ASSERT_TRUE(banner);
        EXPECT_EQ(banner->text, "Copiei. Aperte Ctrl+V para colar (para o Kelo colar sozinho, libere a Acessibilidade "
                                "em Ajustes > Permissões).");
        EXPECT_EQ(banner->seconds, 10);
    }
    // nothingToPaste ignores kind, so an image gets the same 4-second banner as any other content.
    EXPECT_EQ(PastePlan::message(PasteAction::nothingToPaste, ContentKind::image),
              (ClipboardBanner{"Este item não tem versão em texto simples.", 4}));
    // No key events could be made.
    EXPECT_EQ(ClipboardBanners::pasteKeysFailed(),
              (ClipboardBanner{"Não consegui simular o Ctrl+V. Aperte Ctrl+V.", 4}));
    // Only the text of these two banners is checked, not their duration.
    EXPECT_EQ(ClipboardBanners::imageNotOnDisk().text, "A imagem não está mais no disco.");
    EXPECT_EQ(ClipboardBanners::fileNotFound().text, "Arquivo não encontrado. Foi movido ou apagado.");
}

TEST(PastePlanTest, ActionNamesReadBack) {
    // Each action's name must parse back to that same action, so the names must stay distinct.
    for (const auto action : allPasteActions) EXPECT_EQ(pasteActionFromString(toString(action)), action);
    // A name outside the list parses to nothing rather than to a default.
    EXPECT_EQ(pasteActionFromString("paste"), std::nullopt);
}

}  // namespace
}  // namespace kelo
