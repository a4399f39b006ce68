// The Agenda end to end: the real `kelo --held-back-modules` in a private
// session, a calendar folder and meeting settings preseeded, dunst on a private
// bus and a recording `xdg-open` first on PATH.
#include "core/settings/DataStoring.hpp"
#include "core/settings/JSONFileDefaults.hpp"
#include "Kelo/platform/ICalendarStore.hpp"
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/HelperPrograms.hpp"
#include "Kelo/testing/KeloProgram.hpp"
#include "Kelo/testing/PrivateBus.hpp"
#include "Kelo/testing/PrivateSession.hpp"
#include "Kelo/testing/X11Test.hpp"
#include "Kelo/tools/ToolsSettingsModel.hpp"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace kelo {
namespace {

namespace fs = std::filesystem;

std::string icsStamp(std::chrono::system_clock::time_point t) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    return fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}Z", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                       tm.tm_min, tm.tm_sec);
}

std::string meetingFile(const std::string& uid, const std::string& title, std::chrono::system_clock::time_point start,
                        const std::string& url) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:" + uid +
           "\r\nSUMMARY:" + title + "\r\nDTSTART:" + icsStamp(start) + "\r\nDURATION:PT30M\r\nURL:" + url +
           "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// Writes the text beside the target as "<path>.part" and then renames it over the target, so a
// folder watcher never sees a half-written file under the final name.
void writeFile(const fs::path& path, const std::string& text) {
    // Written beside and renamed, as sync tools do.
    const fs::path temporary = path.string() + ".part";
    // The temporary stream is destroyed at the end of this full expression, which flushes and
    // closes the file before the rename below runs.
    std::ofstream(temporary, std::ios::binary) << text;
    fs::rename(temporary, path);
}

// Two meetings in a watched calendar folder must show up in the program's log, an edit must swap
// exactly one alert, and acting on the alerts must invoke the recording opener with the https link
// only.
TEST(KeloAgendaProcessTest, TheCalendarFolderFeedsTheListAndTheAlertsAndOnlySafeLinksOpen) {
    KELO_REQUIRE_X11();
    // Both the notification daemon and its control tool are needed; if either is missing the test
    // is skipped rather than failed.
    for (const char* program : {"dunst", "dunstctl"}) {
        if (QStandardPaths::findExecutable(program).isEmpty()) GTEST_SKIP() << program << " is not installed";
    }
    // Private folders and a private bus keep the user's calendars and notification daemon out of
    // the run.
    testing::PrivateSession session;
    ASSERT_TRUE(session.isValid());
    testing::PrivateBus bus;
    if (!bus.isRunning()) GTEST_SKIP() << bus.problem().toStdString();

    // Two meetings whose alerts (five minutes ahead) fall due within a minute.
    const fs::path calendar = session.home() / "calendars" / "trabalho";
    fs::create_directories(calendar);
    // The start is 5 min 50 s ahead, so with alerts five minutes before a meeting the first falls
    // due about 50 s into the test and the second about 55 s in, both inside the 90 s wait further
    // down.
    const auto start = std::chrono::system_clock::now() + std::chrono::seconds(5 * 60 + 50);
    writeFile(calendar / "daily.ics", meetingFile("daily", "Daily", start, "https://meet.google.com/abc-defg-hij"));
    // The second meeting starts 5 s after the first and carries a plain http link, which must
    // never reach the opener.
    writeFile(calendar / "plain.ics",
              meetingFile("plain", "Sem TLS", start + std::chrono::seconds(5), "http://meet.google.com/xyz-abcd-efg"));
    ASSERT_FALSE(testing::writeReturningUserDefaults(session).isEmpty());
    {
        JSONFileDefaults defaults(session.config() / "Kelo" / "defaults.json", nullptr);
        defaults.set("kelo.module.enabled.agenda", true);
        // Points the calendar store at the folder created above.
        defaults.set(ICalendarStore::pathKey, DefaultsValue(calendar.string()));
        DefaultsDataStore store(defaults);
        ToolsSettingsModel tools(store);
        // The meeting settings go through the tools model, which writes them into the same
        // defaults object through the store.
        tools.setMeetings(MeetingBarSettings(true, 4, 18, true, 5));
        // Writes the defaults to disk before the program is started, since the separate process
        // reads that file.
        defaults.synchronize();
    }

    // The opener the desktop's link handler finds first.
    const fs::path bin = session.root() / "bin";
    fs::create_directories(bin);
    const fs::path opened = session.root() / "opened.txt";
    {
        // The script appends its first argument as one line to the record file, so each open adds
        // a line and the file exists only after the first open; the wait for the file below relies
        // on that.
        std::ofstream script(bin / "xdg-open");
        script << "#!/bin/sh\necho \"$1\" >> '" << opened.string() << "'\n";
    }
    // Without the execute bit the PATH lookup would skip this script.
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);

    // The daemon gets the private bus plus the real display and the session home, so its windows
    // appear on the test X server.
    QProcessEnvironment busEnv = bus.environment();
    busEnv.insert("DISPLAY", qEnvironmentVariable("DISPLAY"));
    busEnv.insert("HOME", QString::fromStdString(session.home().string()));
    QProcess dunst;
    dunst.setProcessEnvironment(busEnv);
    const QString dunstrc = QString::fromStdString((session.root() / "dunstrc").string());
    {
        QFile file(dunstrc);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A minimal config that fixes where the popups appear, so the full-screen capture below
        // shows them.
        file.write("[global]\n    font = Monospace 11\n    origin = top-right\n    offset = 20x40\n");
    }
    dunst.start("dunst", {"-config", dunstrc});
    ASSERT_TRUE(dunst.waitForStarted());
    // Polls over a short-lived probe connection until the daemon owns the notifications name, so
    // the program's first alert never goes out before a server exists.
    QDBusConnection probe = bus.connect("probe");
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return probe.interface()->isServiceRegistered("org.freedesktop.Notifications").value(); }, 10000));
    bus.disconnect(probe);
    // Runs the control tool on the private bus and returns its trimmed output; "(failed)".toInt()
    // is 0, so a failed call counts as no notification shown.
    const auto dunstctl = [&](const QStringList& args) {
        QProcess process;
        process.setProcessEnvironment(bus.environment());
        process.start("dunstctl", args);
        if (!process.waitForStarted() || !testing::finishServing(process)) return QString("(failed)");
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    };

    QProcessEnvironment env = testing::programEnvironment(session);
    env.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
    // The bin folder comes first on PATH, so the recording script wins over any system opener.
    env.insert("PATH", QString::fromStdString(bin.string()) + ":" + env.value("PATH"));
    QProcess kelo;
    kelo.setProcessEnvironment(env);
    kelo.start(KELO_BINARY, {"--held-back-modules"});
    QByteArray output;
    // The output buffer keeps growing across waits, so the later checks search everything printed
    // since start.
    ASSERT_TRUE(testing::waitForOutput(kelo, output, "Kelo iniciado; Linux", 30000)) << output.toStdString();
    // Both listed; the link summary names each.
    ASSERT_TRUE(testing::waitForOutput(
        kelo, output, "evento 1: link Google Meet no campo url; evento 2: link Google Meet no campo url", 30000))
        << output.toStdString();
    EXPECT_TRUE(output.contains("autorização: ready")) << output.toStdString();

    // The panel on the Agenda tab (the sixth: after the five visible modules), pictured.
    testing::processEventsFor(1000);
    ASSERT_TRUE(testing::xdotool({"key", "ctrl+alt+super+space"}));
    // The hot key opens the panel; the wait ends once the widest program window is over 300 px
    // wide.
    ASSERT_TRUE(testing::processEventsUntil([] { return testing::widestKeloWindow().width() > 300; }, 10000));
    ASSERT_TRUE(testing::xdotool({"key", "ctrl+6"}));
    testing::processEventsFor(1200);
    const QRect panel = testing::widestKeloWindow();
    const QString artifacts = QString(KELO_ARTIFACTS_DIR) + "/agenda";
    QDir().mkpath(artifacts);
    // The capture is cropped to the panel as an X geometry "WxH+X+Y"; a 520×320 panel at (700, 40)
    // gives "520x320+700+40". Its result is not checked.
    testing::runServing("import",
                        {"-display", qEnvironmentVariable("DISPLAY"), "-window", "root", "-crop",
                         QString("%1x%2+%3+%4").arg(panel.width()).arg(panel.height()).arg(panel.x()).arg(panel.y()),
                         artifacts + "/process-tab.png"});
    ASSERT_TRUE(testing::xdotool({"key", "Escape"}));

    // The title changed in the file: within the debounce, one alert replaced.
    writeFile(calendar / "daily.ics",
              meetingFile("daily", "Daily do time", start, "https://meet.google.com/abc-defg-hij"));
    // The rewrite keeps the uid and the start and changes only the title, and the log must report
    // one alert added and one removed.
    ASSERT_TRUE(testing::waitForOutput(kelo, output, "alertas de reunião: +1 -1", 30000)) << output.toStdString();

    // Due: the alerts show; acting on every one opens only the safe link.
    ASSERT_TRUE(testing::processEventsUntil(
        [&] {
            return dunstctl({"count", "displayed"}).toInt() >= 1;
        },
        90000))
        << output.toStdString();
    // The extra 6 s lets the second alert, due 5 s after the first, appear before the count below.
    testing::processEventsFor(6000);  // the second, five seconds later
    testing::runServing(
        "import", {"-display", qEnvironmentVariable("DISPLAY"), "-window", "root", artifacts + "/process-alert.png"});
    const int shown = dunstctl({"count", "displayed"}).toInt();
    // Acts on the notification at position 0 once for each notification counted as displayed.
    for (int i = 0; i < shown; ++i) dunstctl({"action", "0"});
    // The record file appears only when the opener runs for the first time.
    ASSERT_TRUE(testing::processEventsUntil([&] { return fs::exists(opened); }, 15000)) << output.toStdString();
    // A further pause lets any later opens land in the file before it is read.
    testing::processEventsFor(1500);
    std::ifstream recorded(opened);
    std::string lines((std::istreambuf_iterator<char>(recorded)), std::istreambuf_iterator<char>());
    // dunst may keep an alert after its action, so the safe one may open again; the http one never.
    EXPECT_TRUE(lines.starts_with("https://meet.google.com/abc-defg-hij\n")) << lines;
    // No http link may appear anywhere in the record.
    EXPECT_EQ(lines.find("http://"), std::string::npos) << lines;

    testing::stopProgram(kelo);
    dunst.terminate();
    dunst.waitForFinished(3000);
}

}  // namespace
}  // namespace kelo
