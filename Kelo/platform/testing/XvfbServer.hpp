#pragma once

// A private X server for tests that need a real one.

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <xcb/xcb.h>

namespace kelo::testing {

class XvfbServer {
public:
    XvfbServer() = default;
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;
    ~XvfbServer() { stop(); }

    static bool installed() { return !QStandardPaths::findExecutable("Xvfb").isEmpty(); }

    // Starts on the first free display number from 90; false when none starts.
    bool start(const QString& screen = "1920x1080x24") {
        for (int number = 90; number < 140; ++number) {
            if (QFileInfo::exists(QString("/tmp/.X%1-lock").arg(number))) continue;
            const QString name = QString(":%1").arg(number);
            process_.setProgram(QStandardPaths::findExecutable("Xvfb"));
            process_.setArguments({name, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"});
            process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process_.start();
            if (!process_.waitForStarted(5000)) return false;
            if (waitUntilReady(name, number)) {
                display_ = name;
                return true;
            }
            stop();
        }
        return false;
    }

    QString display() const { return display_; }

    void stop() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(2000);
        }
    }

private:
    // Ready once the display's lock names our process and a client can connect;
    // false when the server gave up (another one took the display first).
    bool waitUntilReady(const QString& name, int number) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 10000) {
            if (lockOwner(number) == process_.processId()) {
                xcb_connection_t* c = xcb_connect(name.toLocal8Bit().constData(), nullptr);
                const bool ok = xcb_connection_has_error(c) == 0;
                xcb_disconnect(c);
                if (ok) return true;
            }
            // Also how the process's exit is noticed: there is no event loop here.
            if (process_.waitForFinished(50)) return false;
        }
        return false;
    }

    static qint64 lockOwner(int number) {
        QFile lock(QString("/tmp/.X%1-lock").arg(number));
        if (!lock.open(QIODevice::ReadOnly)) return -1;
        bool ok = false;
        const qint64 pid = lock.readAll().trimmed().toLongLong(&ok);
        return ok ? pid : -1;
    }

    QProcess process_;
    QString display_;
};

}  // namespace kelo::testing
