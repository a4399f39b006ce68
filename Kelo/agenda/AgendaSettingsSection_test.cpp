/*
 * Puts the settings section on a page over a model whose offMain runs each job inline. It checks
 * five things: the first display comes from the store and the defaults without writing settings;
 * each control edit writes the combined settings; an outside setMeetings shows in the controls;
 * typed addresses are split and stored; and "Trocar…" on a stopped model opens the chooser and
 * shows the new path. It ends by saving a screenshot of the page.
 */
#include "Kelo/agenda/AgendaSettingsSection.hpp"

#include "core/agenda/AgendaTestSupport.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/DataStoring.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/agenda/AgendaModel.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/KeloSettingsPage.hpp"
#include "Kelo/platform/testing/FakeCalendarStore.hpp"
#include "Kelo/tools/ToolsSettingsModel.hpp"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

namespace kelo {
namespace {

TEST(AgendaSettingsSectionTest, TheCalendarTheAddressesAndTheMeetingSettings) {
    MemoryDataStore dataStore;
    ToolsSettingsModel tools(dataStore);
    FakeCalendarStore store;
    store.path = "/home/user/.calendars/trabalho";
    store.addresses = {"me@example.com"};
    ManualScheduler scheduler;
    ManualMainExecutor main;
    DiagnosticsLog log{200, 30};
    AgendaModel model({store, tools, scheduler, main, [] { return kelo::testing::kNow; }, log,
                       [](std::function<void()> job) { job(); }, nullptr});
    KeloSettingsPage page;
    auto* section = new AgendaSettingsSection(model, tools, page.body());
    page.add(section);

    EXPECT_EQ(section->calendarLabel()->text(), "/home/user/.calendars/trabalho");
    EXPECT_EQ(section->addressesField()->text(), "me@example.com");
    EXPECT_EQ(section->leadBox()->currentText(), "5 min");
    EXPECT_EQ(section->lookaheadBox()->currentText(), "4 h");
    // The settings key is still absent after the section is built and filled.
    EXPECT_FALSE(dataStore.storedData("kelo.settings.meetings"));  // showing the page writes nothing

    section->alertsBox()->setChecked(true);
    section->leadBox()->setCurrentIndex(3);
    section->lookaheadBox()->setCurrentIndex(4);
    section->titleBox()->setValue(30);
    section->showTextBox()->setChecked(false);
    // The expected value shows that the leadBox item at index 3 holds 10 minutes and the
    // lookaheadBox item at index 4 holds 12 hours.
    EXPECT_EQ(tools.meetings(), MeetingBarSettings(false, 12, 30, true, 10));

    // An import shows here without writing back.
    tools.setMeetings(MeetingBarSettings(true, 2, 8, false, 1));
    EXPECT_EQ(section->leadBox()->currentText(), "1 min");
    EXPECT_EQ(section->titleBox()->value(), 8);
    EXPECT_TRUE(section->showTextBox()->isChecked());

    section->addressesField()->setText("Me@Example.com; outro@example.com ");
    // editingFinished is emitted by hand because the field never loses focus in this test.
    emit section->addressesField()->editingFinished();
    EXPECT_EQ(store.addresses, (std::vector<std::string>{"Me@Example.com", "outro@example.com"}));

    // "Trocar…" while the module is off: the chooser, and the new choice shown.
    QTest::mouseClick(section->changeButton(), Qt::LeftButton);
    // One click gives one request to the store's chooser.
    EXPECT_EQ(store.requests, 1);
    store.path = "/home/user/agenda.ics";
    store.answer(true);
    // The answer reaches the label through calendarChanged, even though the model never started.
    EXPECT_EQ(section->calendarLabel()->text(), "/home/user/agenda.ics");
    EXPECT_EQ(model.state().kind, AgendaState::Kind::off);

    page.setStyleSheet("QScrollArea, QScrollArea > QWidget > QWidget { background: black; }");
    page.resize(560, 420);
    page.show();
    QApplication::processEvents();
    const QString dir = QStringLiteral(KELO_ARTIFACTS_DIR "/settings");
    QDir().mkpath(dir);
    EXPECT_TRUE(page.grab().save(dir + "/extras-agenda.png"));
}

}  // namespace
}  // namespace kelo
