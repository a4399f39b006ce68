/*
 * Helpers that set up, watch and stop the real kelo program in a private session. A test writes
 * defaults before launch, starts kelo with programEnvironment, then polls its stderr with
 * waitForOutput. It finds windows by parsing the X server's window tree (widestKeloWindow), and
 * settledKeloPanel waits on that until a panel-sized window appears. stopProgram ends the program
 * with SIGTERM.
 */
#include "Kelo/testing/KeloProgram.hpp"

#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/HelperPrograms.hpp"

#include <csignal>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

namespace kelo::testing {

QString writeReturningUserDefaults(const PrivateSession& session, std::string_view moreValues) {
    const QString folder = QString::fromStdString((session.config() / "Kelo").string());
    QDir().mkpath(folder);
    const QString path = folder + "/defaults.json";
    QFile defaults(path);
    if (!defaults.open(QIODevice::WriteOnly)) return {};
    QByteArray values = R"("kelo.shell.onboardingDone":{"bool":true})";
    if (!moreValues.empty()) values += "," + QByteArray(moreValues.data(), static_cast<qsizetype>(moreValues.size()));
    // With moreValues `"a":{"int":1}` this gives
    // {"format":"kelo.defaults","version":1,"values":{"kelo.shell.onboardingDone":{"bool":true},"a":{"int":1}}}.
    const QByteArray document = R"({"format":"kelo.defaults","version":1,"values":{)" + values + "}}";
    // A short write answers an empty path, so the caller can tell a partial file from a good one.
    if (defaults.write(document) != document.size()) return {};
    return path;
}

QProcessEnvironment programEnvironment(const PrivateSession& session) {
    QProcessEnvironment env = session.childEnvironment();
    env.insert("KELO_SYSTEM_LOG", "stderr");
    env.insert("QT_QPA_PLATFORM", "xcb");
    return env;
}

bool waitForOutput(QProcess& process, QByteArray& output, const QByteArray& wanted, int ms, int occurrence) {
    const int limit = deadlineMs(ms);
    QElapsedTimer timer;
    timer.start();
    // Counts over the whole of `output`, so text that an earlier call already gathered counts
    // toward `occurrence`.
    while (output.count(wanted) < occurrence && timer.elapsed() < limit) {
        process.waitForReadyRead(20);
        output += process.readAllStandardError();
        QCoreApplication::processEvents();
        // Once the program has ended, stderr is read one last time for bytes left since the
        // previous read, and the loop stops instead of waiting out the deadline.
        if (process.state() == QProcess::NotRunning) {
            output += process.readAllStandardError();
            break;
        }
    }
    return output.count(wanted) >= occurrence;
}

QRect widestKeloWindow() {
    const QString tree = QString::fromUtf8(runServing("xwininfo", {"-root", "-tree"}).output);
    // Captures width, height, x and y, so a line ending `1200x60+0+-4` gives QRect(0, -4, 1200,
    // 60); offsets may be negative.
    static const QRegularExpression line(R"("Kelo": \("kelo" "Kelo"\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+))");
    QRect widest;
    for (auto it = line.globalMatch(tree); it.hasNext();) {
        const auto m = it.next();
        const QRect r(m.captured(3).toInt(), m.captured(4).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
        // The strict comparison keeps the first of equally wide windows; the empty start rectangle
        // has width 0.
        if (r.width() > widest.width()) widest = r;
    }
    return widest;
}

QRect settledKeloPanel() {
    // Waits up to 5000 ms for a window wider than 400 pixels, which is taken as the panel rather
    // than a smaller Kelo window.
    if (!processEventsUntil([] { return widestKeloWindow().width() > 400; }, 5000)) return {};
    // The place is read again after settling, because it can still change while the motion runs.
    settledScreenArea(widestKeloWindow());
    return widestKeloWindow();
}

void stopProgram(QProcess& process, int ms) {
    // An ended program gets no signal.
    if (process.state() == QProcess::NotRunning) return;
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    finishServing(process, ms);
}

}  // namespace kelo::testing
