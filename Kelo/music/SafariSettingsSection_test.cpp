/*
 * Tests the Safari settings section against a real SafariMediaProvider driven by a scripted
 * FakeSafari, with manual scheduler, main executor and clock, so answers arrive only when settle()
 * runs the main queue. The fixture builds the section on demand over its provider. The tests click
 * through the switch and its confirmation, the enabled block's notice and test result, the hosts
 * editor's normalising save and restore, the once-only draft fill, and the disclosure's signal.
 */
#include "Kelo/music/SafariSettingsSection.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/nowplaying/SafariHostPolicy.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "core/text/NumberText.hpp"
#include "Kelo/music/AppleEventQueue.hpp"
#include "Kelo/music/SafariMediaProvider.hpp"
#include "Kelo/music/testing/FakeSafari.hpp"

#include <chrono>
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <thread>

namespace kelo {
namespace {

using testing::FakeSafari;

// The section over the real Safari source and a scripted Safari, closed as
// it always is on this desktop unless a test opens it.
class SafariSectionTest : public ::testing::Test {
protected:
    ~SafariSectionTest() override {
        // The view goes first because it holds a reference to the provider; then the provider
        // stops, and only then is the fake backend released.
        view.reset();
        provider.stop();
        safari.backend->release();
    }

    SafariSettingsSection& section() {
        // An empty bundle ID exercises the fallback; UTC makes the report's times independent of
        // the machine's zone.
        view = std::make_unique<SafariSettingsSection>(provider, "", "UTC");
        view->resize(640, 900);
        view->show();
        return *view;
    }
    // Visibility is measured relative to the view, so a collapsed group hides its children too.
    bool shows(QWidget* widget) const { return widget->isVisibleTo(view.get()); }
    // On the box itself: the row is wider than its label.
    static void clickSwitch(SafariSettingsSection& s) {
        QTest::mouseClick(s.enableSwitch(), Qt::LeftButton, {}, QPoint(8, s.enableSwitch()->height() / 2));
    }
    void settle() { settle(provider); }
    void settle(SafariMediaProvider& p) {
        // Runs the main queue until the provider has no work in flight. The 5-second deadline
        // makes a stuck queue fail the test instead of hanging it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        main.runPending();
        while (p.hasWorkInFlight() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            main.runPending();
        }
    }
    void saveHosts(const std::string& text) {
        view->hostsEditor()->setPlainText(QString::fromStdString(text));
        // Goes through the editor and the button, the same way a user saves.
        QTest::mouseClick(view->saveButton(), Qt::LeftButton);
    }

    MemoryDefaults defaults;
    ManualScheduler scheduler;
    ManualMainExecutor main;
    // The time is fixed, so the log and the provider see a constant now.
    Date now = Date{} + std::chrono::seconds(1'800'000'000);
    DiagnosticsLog log{400, 100, [this] { return now; }};
    FakeSafari safari;
    AppleEventQueue queue{safari.backend, main, log, [this] { return now; }};
    SafariMediaProvider provider{
        defaults, queue, safari.players, scheduler, log, SafariMediaProvider::Options{}, [this] { return now; }};
    std::unique_ptr<SafariSettingsSection> view;
};

TEST_F(SafariSectionTest, SwitchingOnOnlyAsksAndCancelChangesNothing) {
    SafariSettingsSection& s = section();
    EXPECT_TRUE(s.isExpanded());
    EXPECT_TRUE(shows(s.offLine()));
    EXPECT_FALSE(shows(s.confirmation()));

    clickSwitch(s);
    EXPECT_TRUE(shows(s.confirmation()));
    // The switch stays unchecked even though it was clicked.
    EXPECT_FALSE(s.enableSwitch()->isChecked()) << "the switch waits for the confirmation";
    EXPECT_FALSE(provider.isEnabled());
    QTest::mouseClick(s.cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(shows(s.confirmation()));
    EXPECT_FALSE(provider.isEnabled());
    // Confirms that cancelling leaves no stored key, not merely a false one.
    EXPECT_FALSE(defaults.contains(SafariMediaProvider::enabledKey)) << "Cancelar stores nothing";

    clickSwitch(s);
    QTest::mouseClick(s.confirmButton(), Qt::LeftButton);
    // Lets the provider finish its queued work before checking the result.
    settle();
    EXPECT_TRUE(provider.isEnabled());
    EXPECT_TRUE(defaults.boolValue(SafariMediaProvider::enabledKey));
    EXPECT_TRUE(s.enableSwitch()->isChecked());
    EXPECT_FALSE(shows(s.confirmation()));
    EXPECT_TRUE(shows(s.enabledBlock()));
    // Safari never runs here, and the section says so.
    EXPECT_EQ(s.statusLine()->text(), "Estado: Safari fechado");

    // Off at once, no question asked.
    clickSwitch(s);
    EXPECT_FALSE(provider.isEnabled());
    EXPECT_FALSE(defaults.boolValue(SafariMediaProvider::enabledKey));
    EXPECT_FALSE(shows(s.confirmation()));
    EXPECT_FALSE(shows(s.enabledBlock()));
    EXPECT_TRUE(shows(s.offLine()));
}

TEST_F(SafariSectionTest, TheEnabledBlockShowsTheSourceHonestly) {
    // The enabled flag is stored before the provider is built, so the provider starts out enabled.
    defaults.set(SafariMediaProvider::enabledKey, true);
    SafariMediaProvider on(defaults, queue, safari.players, scheduler, log, {}, [this] { return now; });
    on.start();
    settle(on);
    view = std::make_unique<SafariSettingsSection>(on, "", "UTC");
    view->show();
    SafariSettingsSection& s = *view;
    EXPECT_FALSE(shows(s.confirmation()));
    EXPECT_EQ(s.statusLine()->text(), "Estado: Safari fechado");
    EXPECT_TRUE(s.diagnosisText()->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_FALSE(s.diagnosisText()->text().isEmpty());
    EXPECT_FALSE(shows(s.testResultText()));
    // The Linux form: no Automation pane button and no tccutil copy button.
    for (QPushButton* button : s.findChildren<QPushButton*>()) {
        EXPECT_NE(button->text(), "Abrir Ajustes de Automação");
        EXPECT_NE(button->text(), "Copiar comando");
    }

    // With the fake Safari closed, asking for permission produces the closed notice.
    QTest::mouseClick(s.allowButton(), Qt::LeftButton);
    settle(on);
    ASSERT_TRUE(shows(s.noticeLine()));
    EXPECT_EQ(s.noticeLine()->text(), SafariMediaProvider::closedNotice);

    QTest::mouseClick(s.testButton(), Qt::LeftButton);
    settle(on);
    ASSERT_TRUE(on.testResult().has_value());
    EXPECT_EQ(s.testResultText()->text().toStdString(), *on.testResult());
    view.reset();
    on.stop();
}

TEST_F(SafariSectionTest, TheHostsEditorShowsTheListAsAccepted) {
    SafariSettingsSection& s = section();
    EXPECT_EQ(s.hostsEditor()->toPlainText().toStdString(), SafariHostPolicy::standard().text());

    struct Case {
        const char* name;
        std::string typed;
        std::string saved;
    };
    // Builds sixty hosts; the expected list is the first fifty, joined by newlines with no
    // trailing one.
    std::string sixty;
    std::string fifty;
    for (int i = 1; i <= 60; ++i) {
        const std::string host = "site" + text::formatInteger(i) + ".com";
        sixty += host + "\n";
        // A separator goes before every host except the first, matching the form hostsText
        // returns.
        if (i <= 50) fifty += (i > 1 ? "\n" : "") + host;
    }
    const Case cases[] = {
        {"scheme, WWW. and a path", "https://WWW.Example.com/watch?v=1", "example.com"},
        {"repeats and separators", "example.com, example.com; radio.example.org\tEXAMPLE.COM",
         "example.com\nradio.example.org"},
        {"junk only", "não é um site !!!", ""},
        {"sixty keep fifty", sixty, fifty},
    };
    for (const Case& c : cases) {
        // Names the failing case in the output.
        SCOPED_TRACE(c.name);
        saveHosts(c.typed);
        EXPECT_EQ(provider.hostsText(), c.saved);
        EXPECT_EQ(s.hostsEditor()->toPlainText().toStdString(), c.saved);
    }
    // Ties the expected cap of fifty to the policy's own limit.
    EXPECT_EQ(SafariHostPolicy::parse(sixty).hosts().size(), SafariHostPolicy::maxHosts);

    // Restore saves the six standard hosts, and both the editor and the provider show them.
    QTest::mouseClick(s.restoreButton(), Qt::LeftButton);
    EXPECT_EQ(s.hostsEditor()->toPlainText(),
              "youtube.com\nmusic.youtube.com\nopen.spotify.com\nsoundcloud.com\ndeezer.com\nbandcamp.com");
    EXPECT_EQ(provider.hostsText(), SafariHostPolicy::standard().text());
}

TEST_F(SafariSectionTest, TheDraftIsFilledOnceAndTheDisclosureFolds) {
    SafariSettingsSection& s = section();
    // This edit happens after the first show, so hiding and showing again must keep it.
    s.hostsEditor()->setPlainText("rascunho.com");
    view->hide();
    view->show();
    EXPECT_EQ(s.hostsEditor()->toPlainText(), "rascunho.com") << "a later showing keeps the draft";

    std::vector<bool> heard;
    QObject::connect(&s, &SafariSettingsSection::expandedChanged, [&](bool on) { heard.push_back(on); });
    // The click folds the card (heard false); setExpanded(true) unfolds it again (heard true).
    QTest::mouseClick(s.disclosureButton(), Qt::LeftButton);
    EXPECT_FALSE(s.isExpanded());
    EXPECT_FALSE(shows(s.enableSwitch()));
    s.setExpanded(true);
    EXPECT_TRUE(shows(s.enableSwitch()));
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace kelo
