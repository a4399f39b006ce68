// The Debug sheet under a real X server: the diagnostics copy lands on the
// real clipboard, where another program reads it back, and the Safari route
// of the Music tab opens the sheet with the Safari section unfolded.
#include "Kelo/music/SafariSettingsSection.hpp"
#include "Kelo/platform/Pasteboard.hpp"
#include "Kelo/settings/DebugSettingsView.hpp"
#include "Kelo/settings/SettingsView.hpp"
#include "Kelo/settings/testing/DebugPageFixture.hpp"
#include "Kelo/testing/HelperPrograms.hpp"
#include "Kelo/testing/X11Test.hpp"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace kelo {
namespace {

class DebugSheetX11Test : public testing::DebugPageFixture {
protected:
    void SetUp() override { KELO_REQUIRE_X11(); }
};

TEST_F(DebugSheetX11Test, TheReportGoesToTheRealClipboard) {
    // 1230 ASCII letters and four characters of several code points each.
    report = std::string(1230, 'k') + "e\xCC\x81" + "\xF0\x9F\x87\xA7\xF0\x9F\x87\xB7" + "ç" +
             "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";
    // As the program hands it in: build the report (here a fixed text), write it
    // to the system clipboard, give it back.
    int writes = 0;
    DebugPageServices copying = services();
    copying.copyDiagnostics = [this, &writes] {
        Pasteboard::system().writeText(report);
        ++writes;
        return report;
    };
    window = new QWidget;
    window->resize(820, 560);
    window->show();
    page = DebugSettingsView::makePage(prefs, *music, clipboardModel(), coordinator, split(), scheduler, copying);
    sheet = SettingsWindowController::makeSheet(window, "Debug", page);
    sheet->show();
    DebugSettingsView* shown = page->findChild<DebugSettingsView*>();
    ASSERT_TRUE(shown);

    QTest::mouseClick(shown->copyButton(), Qt::LeftButton);
    EXPECT_EQ(shown->diagnosticsMessage(), "Copiado (1234 caracteres).");
    EXPECT_EQ(shown->diagnosticsLine()->text(), "Copiado (1234 caracteres).");
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(testing::xclipRead("UTF8_STRING"), QByteArray::fromStdString(report));
}

TEST_F(DebugSheetX11Test, TheSafariRouteOpensTheSheetWithItsSectionOpen) {
    SettingsNavigation navigation;
    SettingsPages pages;
    pages.debug = [this](const SettingsPageContext&) -> QWidget* {
        return DebugSettingsView::makePage(prefs, *music, clipboardModel(), coordinator, split(), scheduler,
                                           services());
    };
    auto* settings = new SettingsView(prefs, navigation, scheduler, SettingsViewServices{}, std::move(pages));
    settings->resize(820, 560);
    settings->show();
    testing::processEventsFor(50);
    // What the Music module's onOpenMusicSettings asks for.
    navigation.setOpenSafariOptIn(true);
    testing::processEventsFor(50);
    ASSERT_TRUE(settings->debugSheet());
    auto* debug = settings->debugSheet()->findChild<DebugSettingsView*>();
    ASSERT_TRUE(debug);
    EXPECT_TRUE(debug->safariSection()->isExpanded());
    EXPECT_FALSE(navigation.openSafariOptIn()) << "a one-shot request";
    EXPECT_TRUE(navigation.showDebug());

    // Closed, and opened again through the window's one opener: built anew, messages empty.
    QTest::mouseClick(debug->copyButton(), Qt::LeftButton);
    EXPECT_FALSE(debug->diagnosticsMessage().empty());
    navigation.setShowDebug(false);
    testing::processEventsFor(50);
    EXPECT_FALSE(settings->debugSheet());
    settings->openDebugSheet();
    testing::processEventsFor(50);
    ASSERT_TRUE(settings->debugSheet());
    auto* again = settings->debugSheet()->findChild<DebugSettingsView*>();
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->diagnosticsMessage().empty());
    delete settings;
}

}  // namespace
}  // namespace kelo
