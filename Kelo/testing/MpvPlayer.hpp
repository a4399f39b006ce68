#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace kelo::testing {

class PrivateBus;

// A real MPRIS player for tests: mpv with the mpv-mpris plugin, on the test's
// private bus, playing one file without sound or picture:
//   mpv --no-config --script=/usr/lib/mpv-mpris/mpris.so --no-video --ao=null FILE
// It registers as org.mpris.MediaPlayer2.mpv (with an ".instance<pid>" suffix
// when that name is taken).
class MpvPlayer {
public:
    static constexpr const char* pluginPath = "/usr/lib/mpv-mpris/mpris.so";
    static constexpr const char* busNamePrefix = "org.mpris.MediaPlayer2.mpv";

    // Why mpv cannot be used here (for GTEST_SKIP), or empty when it can.
    static QString missingProgram();

    // By default the file loops, so the player stays until quit().
    MpvPlayer(PrivateBus& bus, QString file, QStringList extraArguments = {"--loop-file=inf"});
    // Quits when still running.
    ~MpvPlayer();

    MpvPlayer(const MpvPlayer&) = delete;
    MpvPlayer& operator=(const MpvPlayer&) = delete;

    // Launches it and polls the bus until its name appears, it exits, or the time is up.
    bool start(int timeoutMs = 15000);
    // Ends it (SIGTERM) and waits for the process.
    bool quit(int timeoutMs = 10000);

    bool isRunning() const { return process_.state() != QProcess::NotRunning; }
    // The name it took on the bus; empty until start() saw it.
    const QString& busName() const { return busName_; }
    // What went wrong in start(), for the failure message.
    const QString& problem() const { return problem_; }

private:
    QString ownedName() const;

    PrivateBus& bus_;
    QDBusConnection watcher_;
    QString file_;
    QStringList extraArguments_;
    QProcess process_;
    QString busName_;
    QString problem_;
};

}  // namespace kelo::testing
