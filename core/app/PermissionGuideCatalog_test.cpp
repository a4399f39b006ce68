#include "core/app/PermissionGuideCatalog.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

namespace PGC = PermissionGuideCatalog;

TEST(PermissionGuideCatalogTest, EntriesAndVisibleSelection) {
    std::vector<std::string> ids;
    for (const auto& e : PGC::entries()) ids.push_back(e.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"accessibility", "automation", "calendar", "files", "notifications"}));

    const auto visible = PGC::visibleEntries();
    ASSERT_EQ(visible.size(), 3u);
    EXPECT_EQ(visible[0].id, "accessibility");
    EXPECT_EQ(visible[1].id, "automation");
    EXPECT_EQ(visible[2].id, "files");
    // The visible accessibility entry speaks only of plain-text paste and keeps the rest.
    EXPECT_EQ(visible[0].usedFor, std::vector<std::string>{"Colar como texto simples (o Kelo aperta Ctrl+V por você)"});
    EXPECT_EQ(visible[0].anchor, PGC::entries()[0].anchor);
    EXPECT_EQ(visible[0].tccService, "Accessibility");
    EXPECT_EQ(PGC::entry("files")->tccService, std::nullopt);
    EXPECT_EQ(PGC::entry("nothing"), std::nullopt);

    EXPECT_EQ(PGC::entry("accessibility")->settingsURLString(),
              "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility");
    EXPECT_EQ(PGC::entry("notifications")->settingsURLString(),
              "x-apple.systempreferences:com.apple.Notifications-Settings.extension");
    PermissionGuideEntry bare;
    EXPECT_EQ(bare.settingsURLString(), std::nullopt);
}

TEST(PermissionGuideCatalogTest, HeldBackEntriesShowOnlyWhenNamed) {
    std::vector<std::string> ids;
    for (const auto& e : PGC::visibleEntries({"notifications", "nothing"})) ids.push_back(e.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"accessibility", "automation", "files", "notifications"}));
    // Nothing asks for notifications on this desktop: the entry says where they are silenced instead.
    const std::string whenAsked = PGC::entry("notifications")->whenAsked;
    EXPECT_EQ(whenAsked.find("pergunta uma única vez"), std::string::npos);
    EXPECT_NE(whenAsked.find("configurações de notificações"), std::string::npos);

    // The calendar is granted by choosing its file or folder: no pane, no reset command, no macOS.
    const auto calendar = PGC::entry("calendar");
    ASSERT_TRUE(calendar);
    EXPECT_EQ(calendar->anchor, std::nullopt);
    EXPECT_EQ(calendar->tccService, std::nullopt);
    EXPECT_EQ(calendar->whenAsked.find("macOS"), std::string::npos);
    EXPECT_NE(calendar->whenAsked.find(".ics"), std::string::npos);
    ids.clear();
    for (const auto& e : PGC::visibleEntries({"calendar", "notifications"})) ids.push_back(e.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"accessibility", "automation", "calendar", "files", "notifications"}));
}

TEST(PermissionGuideCatalogTest, TroubleshootingStepsWithoutTerminal) {
    EXPECT_EQ(PGC::troubleshootingSteps(true).size(), 4u);
    const auto steps = PGC::troubleshootingSteps(false);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[2], "Clique em \"Reiniciar o Kelo\" (a permissão só vale para o processo seguinte).");
    // The steps a Linux user sees never send them to a settings list.
    for (const auto& step : steps) EXPECT_EQ(step.find("Ajustes do Sistema"), std::string::npos) << step;
}

TEST(PermissionGuideCatalogTest, BundleIDCheck) {
    struct Case {
        std::string id;
        bool valid;
    };
    const Case cases[] = {
        {"app.kelo.Kelo", true},
        {"a-b.C9", true},
        {"", false},
        {"-x", false},
        {".x", false},
        {std::string(155, 'a'), true},
        {std::string(156, 'a'), false},
        {"app kelo", false},
        {"app;kelo", false},
        {"app.kelo.\xD0\x9A"
         "elo",
         false},  // Cyrillic "К"
        {"app.kelo.Ke\xEF\xBC\x8Co", false},  // fullwidth comma
        {"app.kelo.Kelo\n", false},
    };
    for (const auto& c : cases) EXPECT_EQ(PGC::isValidBundleID(c.id), c.valid) << c.id;
}

TEST(PermissionGuideCatalogTest, ResetCommandAcceptsPlainASCIIServicesOnly) {
    EXPECT_EQ(PGC::resetCommand("Accessibility", "app.kelo.Kelo"), "tccutil reset Accessibility app.kelo.Kelo");
    EXPECT_EQ(PGC::resetAllCommand("app.kelo.Kelo"), "tccutil reset All app.kelo.Kelo");
    const char* rejected[] = {
        "",
        "All Services",
        "All;rm",
        "Accessibility\n",
        "\xD0\xB0ll",  // Cyrillic "а" in place of the Latin "a"
        "Accessibilit\xD1\x83",  // Cyrillic "у"
        "Accessibility\xCC\x81",  // a combining accent
        "\xEF\xBC\xA1ll",  // fullwidth "Ａ"
        "Calendar\xD9\xA3",  // an Arabic-Indic digit
    };
    for (const char* service : rejected) {
        EXPECT_EQ(PGC::resetCommand(service, "app.kelo.Kelo"), std::nullopt) << service;
    }
    EXPECT_EQ(PGC::resetCommand("Accessibility", "-x"), std::nullopt);
    EXPECT_EQ(PGC::resetCommand("Accessibility", std::string(156, 'a')), std::nullopt);
    EXPECT_EQ(PGC::resetVisibleCommands("app.kelo.Kelo"),
              (std::vector<std::string>{"tccutil reset Accessibility app.kelo.Kelo",
                                        "tccutil reset AppleEvents app.kelo.Kelo"}));
    EXPECT_TRUE(PGC::resetVisibleCommands("bad id").empty());
}

// Whatever the settings window's guide shows speaks of this system, never of
// macOS or a Mac, the guide with commands (the debug page's) included.
TEST(PermissionGuideCatalogTest, TheShownGuideNeverSpeaksOfMacOS) {
    std::vector<std::string> shown = {PGC::noPermissionNoteV01, PGC::pasteboardNote};
    for (const auto& entry : PGC::visibleEntries()) {
        shown.push_back(entry.title);
        shown.push_back(entry.whenAsked);
        shown.push_back(entry.withoutIt);
        for (const auto& use : entry.usedFor) shown.push_back(use);
    }
    for (const auto& step : PGC::troubleshootingSteps(true)) shown.push_back(step);
    for (const auto& text : shown) {
        EXPECT_EQ(text.find("macOS"), std::string::npos) << text;
        EXPECT_EQ(text.find("Mac"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace kelo
