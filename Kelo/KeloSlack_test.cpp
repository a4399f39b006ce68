// The Slack tab in the whole program on a real X server and a private session
// bus: a program that publishes as Slack sets 7, the tab shows it and copies
// its report to the clipboard; without the switch nothing listens or owns.
#include "core/settings/JSONFileDefaults.hpp"
#include "Kelo/app/KeloApplication.hpp"
#include "Kelo/platform/LauncherEntryWatcher.hpp"
#include "Kelo/platform/SessionBus.hpp"
#include "Kelo/shell/ShellCoordinating.hpp"
#include "Kelo/shell/ShellUIState.hpp"
#include "Kelo/slack/SlackModel.hpp"
#include "Kelo/slack/SlackTabView.hpp"
#include "Kelo/support/AppPaths.hpp"
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/HelperPrograms.hpp"
#include "Kelo/testing/PrivateBus.hpp"
#include "Kelo/testing/PrivateSession.hpp"
#include "Kelo/testing/X11Test.hpp"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QTest>

namespace kelo {
namespace {

using testing::processEventsUntil;

// Every match rule on the bus, one text each.
QStringList allMatchRules(testing::PrivateBus& bus) {
    // Asks the bus daemon itself, through its own "rules" connection, for the match rules of every
    // connection on the private bus.
    QDBusConnection probe = bus.connect("rules");
    const QDBusMessage reply = probe.call(QDBusMessage::createMethodCall(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.Debug.Stats", "GetAllMatchRules"));
    QStringList rules;
    // An error or empty reply yields a one-item marker list instead of an empty one, so "no
    // answer" is never read as "no rules".
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {"(sem resposta)"};
    const auto map = qdbus_cast<QMap<QString, QStringList>>(reply.arguments().front());
    // The reply maps each connection to its rules; all lists are flattened into one.
    for (const QStringList& list : map) rules += list;
    return rules;
}

// A rule on the launcher-entry interface means someone listens; the no-answer marker also counts
// as listening, so a bus that cannot report its rules fails the EXPECT_FALSE checks instead of
// passing them.
bool listensToCounters(testing::PrivateBus& bus) {
    for (const QString& rule : allMatchRules(bus)) {
        if (rule.contains("com.canonical.Unity.LauncherEntry") || rule == "(sem resposta)") return true;
    }
    return false;
}

bool launcherNameOwned(testing::PrivateBus& bus) {
    QDBusConnection probe = bus.connect("owner");
    // A fresh "owner" connection asks the bus synchronously whether any client owns the watcher's
    // launcher name.
    return probe.interface()->isServiceRegistered(LauncherEntryWatcher::launcherName).value();
}

// Returns the first visible SlackTabView in a visible top-level window, or null while none is
// shown.
SlackTabView* shownSlackTab() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        for (SlackTabView* tab : top->findChildren<SlackTabView*>()) {
            if (tab->isVisible()) return tab;
        }
    }
    return nullptr;
}

TEST(KeloSlackTest, SlacksCountReachesTheTabOnlyUnderTheSwitch) {
    KELO_REQUIRE_X11();
    testing::PrivateSession session;
    ASSERT_TRUE(session.isValid());
    session.enter();
    testing::PrivateBus bus;
    if (!bus.isRunning()) GTEST_SKIP() << bus.problem().toStdString();
    const AppFolders folders = AppPaths::userFolders();
    {
        JSONFileDefaults defaults(folders.defaultsFile(), nullptr);
        defaults.set("kelo.shell.onboardingDone", true);
        defaults.set("kelo.module.enabled.slack", true);
    }

    // A normal start: no subscription, no name, no Slack model.
    {
        // Without heldBackModules the slack module stays absent even though the setting enables
        // it.
        KeloApplicationInputs inputs{folders, std::make_shared<SessionBus>(bus.connect("plain")), nullptr};
        auto app = std::make_unique<KeloApplication>(std::move(inputs));
        app->launchSoon();
        ASSERT_TRUE(processEventsUntil([&] { return app->delegate().coordinator() != nullptr; }, 5000));
        // The extra half second gives a late subscription or name request time to appear before
        // the checks that none did.
        testing::processEventsFor(500);
        EXPECT_EQ(app->delegate().registry().module("slack"), nullptr);
        EXPECT_FALSE(listensToCounters(bus));
        EXPECT_FALSE(launcherNameOwned(bus));
        // The first app is destroyed before the second starts on the same folders and bus.
        app.reset();
    }

    KeloApplicationInputs inputs{folders, std::make_shared<SessionBus>(bus.connect("switch")), nullptr};
    // heldBackModules is the switch: only with it is the slack module built, the launcher name
    // owned (up to 10 s allowed) and the launcher-entry signal subscribed.
    inputs.heldBackModules = true;
    auto app = std::make_unique<KeloApplication>(std::move(inputs));
    app->launchSoon();
    ASSERT_TRUE(processEventsUntil([&] { return app->delegate().coordinator() != nullptr; }, 5000));
    ASSERT_NE(app->delegate().registry().module("slack"), nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return launcherNameOwned(bus); }, 10000));
    EXPECT_TRUE(listensToCounters(bus));

    QProcess slack;
    slack.setProcessEnvironment(bus.environment());
    // The emitter runs on the private bus; each line on its stdin names an application and its
    // properties, here a count of 7 that is shown.
    slack.start(KELO_COUNTER_EMITTER, {});
    ASSERT_TRUE(slack.waitForStarted(5000));
    slack.write("application://slack.desktop count=x:7 count-visible=b:true\n");

    // The count was sent before the tab opened, so the tab has to get it from the model.
    app->delegate().coordinator()->openTab("slack");
    ASSERT_TRUE(processEventsUntil([] { return shownSlackTab() != nullptr; }, 5000));
    // The next poll (every 3 s) shows it.
    ASSERT_TRUE(processEventsUntil(
        [] {
            SlackTabView* tab = shownSlackTab();
            // countLabel can be null before a count is shown, so it is checked before its text.
            return tab && tab->countLabel() && tab->countLabel()->text() == "7";
        },
        15000));
    testing::processEventsFor(500);
    SlackTabView* tab = shownSlackTab();
    const QString dir = QStringLiteral(KELO_ARTIFACTS_DIR "/slack");
    QDir().mkpath(dir);
    EXPECT_TRUE(tab->window()->grab().save(dir + "/panel-count.png"));

    const std::string summary = app->delegate().registry().module("slack")->diagnosticSummary();
    // The model's summary must report the count state, with capped false for 7.
    EXPECT_NE(summary.find("estado: count(7, capped: false)"), std::string::npos) << summary;

    // Without a shown count the tab offers its details; their copy reaches other programs.
    slack.write("application://slack.desktop count-visible=b:false\n");
    // Looks up a button by its exact label among the visible buttons of the tab shown at the
    // moment; it searches again on each call and returns null while no tab is shown.
    const auto button = [](const QString& text) -> QAbstractButton* {
        SlackTabView* shown = shownSlackTab();
        if (!shown) return nullptr;
        for (QAbstractButton* b : shown->findChildren<QAbstractButton*>()) {
            if (b->text() == text && b->isVisible()) return b;
        }
        return nullptr;
    };
    ASSERT_TRUE(processEventsUntil([&] { return button("Detalhes técnicos") != nullptr; }, 15000));
    QTest::mouseClick(button("Detalhes técnicos"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return button("Copiar passo a passo") != nullptr; }, 3000));
    QTest::mouseClick(button("Copiar passo a passo"), Qt::LeftButton);
    // Reads the X clipboard through a separate program, so the text has to be visible outside this
    // process.
    const QByteArray copied = testing::xclipRead("UTF8_STRING");
    EXPECT_TRUE(copied.startsWith("Kelo \u2014 diagnóstico do Slack/Acessibilidade\n\nbarramento de sessão=sim"))
        << copied.toStdString();
    // Closing stdin lets the emitter finish before the app goes away.
    slack.closeWriteChannel();
    slack.waitForFinished(5000);
    app->delegate().coordinator()->toggleFromShortcut();
    testing::processEventsFor(200);
    app.reset();
    // After destruction the launcher name has to be released within 5 s.
    EXPECT_TRUE(processEventsUntil([&] { return !launcherNameOwned(bus); }, 5000));
}

}  // namespace
}  // namespace kelo
