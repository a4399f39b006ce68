/*
 * Runs the player as a child process on a PrivateBus and watches for its name there. The
 * constructor only opens a watcher connection. start() checks the prerequisites, launches the
 * process with the bus's environment, then polls the watcher's name list until the player's name
 * appears, the process exits or time runs out; on failure it leaves the reason in problem_. The
 * destructor stops the process before dropping the watcher.
 */
#include "Kelo/testing/MpvPlayer.hpp"

#include "Kelo/testing/PrivateBus.hpp"

#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStandardPaths>

namespace kelo::testing {

// Checks the executable first, then the plugin file; the first one missing gives the message, and
// an empty result means both are present.
QString MpvPlayer::missingProgram() {
    if (QStandardPaths::findExecutable("mpv").isEmpty()) return "mpv não está instalado (pacote mpv)";
    if (!QFileInfo::exists(pluginPath)) {
        return QString("o plugin MPRIS do mpv não está em %1 (pacote mpv-mpris)").arg(pluginPath);
    }
    return {};
}

MpvPlayer::MpvPlayer(PrivateBus& bus, QString file, QStringList extraArguments)
    : bus_(bus),
      watcher_(bus.connect("mpv-watcher")),
      file_(std::move(file)),
      extraArguments_(std::move(extraArguments)) {}

MpvPlayer::~MpvPlayer() {
    quit();
    bus_.disconnect(watcher_);
}

QString MpvPlayer::ownedName() const {
    const QStringList names = watcher_.interface()->registeredServiceNames().value();
    for (const QString& name : names) {
        // Accepts the bare prefix, or the prefix followed by ".instance" and anything after it.
        if (name == busNamePrefix || name.startsWith(QString(busNamePrefix) + ".instance")) return name;
    }
    return {};
}

bool MpvPlayer::start(int timeoutMs) {
    if (const QString missing = missingProgram(); !missing.isEmpty()) {
        problem_ = missing;
        return false;
    }
    QStringList arguments{"--no-config", QString("--script=") + pluginPath, "--no-video", "--ao=null", "--no-terminal"};
    arguments += extraArguments_;
    // The file goes last, after the fixed options and the extra arguments.
    arguments += file_;
    process_.setProcessEnvironment(bus_.environment());
    // Merged channels let readAll() put both output streams into the failure messages below.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(QStandardPaths::findExecutable("mpv"), arguments);
    if (!process_.waitForStarted(timeoutMs)) {
        problem_ = "mpv não iniciou: " + process_.errorString();
        return false;
    }
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        busName_ = ownedName();
        if (!busName_.isEmpty()) return true;
        // The pause between looks ends early when mpv exits.
        if (process_.waitForFinished(20)) {
            problem_ = "mpv saiu antes de aparecer no barramento: " + QString::fromUtf8(process_.readAll());
            return false;
        }
    }
    problem_ = "mpv não apareceu no barramento a tempo: " + QString::fromUtf8(process_.readAll());
    return false;
}

bool MpvPlayer::quit(int timeoutMs) {
    // Also true for a player that was never started.
    if (process_.state() == QProcess::NotRunning) return true;
    process_.terminate();
    if (process_.waitForFinished(timeoutMs)) return true;
    process_.kill();
    // The kill gets a second wait of the same length, so quit() can block for up to twice
    // timeoutMs; it returns false only when the process outlives both waits.
    return process_.waitForFinished(timeoutMs);
}

}  // namespace kelo::testing
