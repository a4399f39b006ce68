// Starts the real `kelo` on the test's X server (with openbox) and stops it as a
// logout would, with SIGTERM.
#include "testing/X11Test.hpp"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace {

bool waitForOutput(QProcess& process, QByteArray& output, const QByteArray& wanted, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!output.contains(wanted) && timer.elapsed() < ms) {
        process.waitForReadyRead(100);
        output += process.readAllStandardError();
        if (process.state() == QProcess::NotRunning) break;
    }
    return output.contains(wanted);
}

TEST(KeloProcessTest, StartsLogsItsLaunchAndStopsCleanlyOnSigterm) {
    KELO_REQUIRE_X11();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    env.insert("KELO_SYSTEM_LOG", "stderr");
    env.insert("QT_QPA_PLATFORM", "xcb");

    QProcess kelo;
    kelo.setProcessEnvironment(env);
    kelo.start(KELO_BINARY, {});
    ASSERT_TRUE(kelo.waitForStarted(10000));
    QByteArray output;
    ASSERT_TRUE(waitForOutput(kelo, output, "Kelo iniciado; Linux", 30000)) << output.toStdString();
    EXPECT_TRUE(output.contains("app.kelo[app] notice: Kelo launch v")) << output.toStdString();

    ::kill(static_cast<pid_t>(kelo.processId()), SIGTERM);
    ASSERT_TRUE(kelo.waitForFinished(30000)) << output.toStdString();
    output += kelo.readAllStandardError();
    EXPECT_EQ(kelo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(kelo.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("app.kelo[app] info: Kelo encerrando")) << output.toStdString();
    EXPECT_TRUE(output.contains("app.kelo[app] info: Kelo encerrado")) << output.toStdString();
    // The settings were written on the way out.
    EXPECT_TRUE(QFile::exists(home.filePath("config/Kelo/defaults.json")));
}

}  // namespace
