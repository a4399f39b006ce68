/*
 * Runs external X tools (xdotool, xwininfo, xclip, import) as child processes through runServing,
 * which keeps this process's event loop turning so that a tool talking back to it can finish. The
 * screen, window and clipboard helpers parse what those tools print.
 */
#include "Kelo/testing/HelperPrograms.hpp"

#include "Kelo/testing/EventLoop.hpp"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>

namespace kelo::testing {

// Each round waits at most 10 ms and then handles events. The state is checked every round, so an
// end the event loop has already seen stops the wait at once. With KELO_TEST_TIME_SCALE=3, the
// default 10000 becomes 30000 ms.
bool finishServing(QProcess& process, int ms) {
    const int limit = deadlineMs(ms);
    QElapsedTimer timer;
    timer.start();
    while (process.state() != QProcess::NotRunning && timer.elapsed() < limit) {
        process.waitForFinished(10);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return process.state() == QProcess::NotRunning;
}

HelperRun runServing(const QString& program, const QStringList& args, const QByteArray& input, int ms) {
    HelperRun run;
    QProcess process;
    process.start(program, args);
    // A program that fails to start leaves the defaults: finished false, exitCode -1 and no
    // output.
    if (!process.waitForStarted(5000)) return run;
    if (!input.isEmpty()) process.write(input);
    // The write channel is closed even without input, so a program reading standard input sees its
    // end.
    process.closeWriteChannel();
    run.finished = finishServing(process, ms);
    if (!run.finished) {
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
    // A crash reports -1 instead of an exit code.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = process.readAllStandardOutput();
    return run;
}

QImage screenArea(const QRect& area) {
    // The whole root window is grabbed as a PNG on standard output and then cropped to area.
    const HelperRun shot = runServing("import", {"-window", "root", "png:-"});
    const QImage screen = QImage::fromData(shot.output, "PNG");
    return screen.isNull() ? QImage() : screen.copy(area);
}

// Each round lets quietMs of events pass and then grabs again; the screen counts as settled when
// two successive grabs are non-null and equal. The check at the top of the lambda keeps the final
// done() call from taking another grab.
QImage settledScreenArea(const QRect& area, int ms, int quietMs) {
    QImage last = screenArea(area);
    QImage settled;
    processEventsUntil(
        [&] {
            if (!settled.isNull()) return true;
            processEventsFor(quietMs);
            QImage now = screenArea(area);
            if (!now.isNull() && now == last) settled = now;
            last = std::move(now);
            return !settled.isNull();
        },
        ms);
    return settled;
}

bool xdotool(const QStringList& args) {
    const HelperRun run = runServing("xdotool", args);
    return run.finished && run.exitCode == 0;
}

QStringList windowsNamed(const QString& title) {
    // xdotool reads the name as an extended regular expression.
    QString pattern;
    for (const QChar c : title) {
        // Escapes extended-regex metacharacters: "a.b (1)" becomes "a\.b \(1\)", which is then
        // anchored with ^ and $.
        if (QStringLiteral(".[]{}()\\*+?^$|").contains(c)) pattern += '\\';
        pattern += c;
    }
    const HelperRun run = runServing("xdotool", {"search", "--onlyvisible", "--name", "^" + pattern + "$"});
    QStringList ids;
    // Each non-empty line is one window id; a failed search yields an empty list.
    for (const QByteArray& line : run.output.split('\n')) {
        if (!line.trimmed().isEmpty()) ids << QString::fromUtf8(line.trimmed());
    }
    return ids;
}

QRect windowGeometry(const QString& id) {
    const QString info = QString::fromUtf8(runServing("xwininfo", {"-id", id}).output);
    const auto number = [&](const char* label) {
        // A label missing from the xwininfo output reads as 0.
        const QRegularExpression pattern(QString(label) + R"(:\s+(-?\d+))");
        return pattern.match(info).captured(1).toInt();
    };
    return {number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height")};
}

bool xclipCopy(const QByteArray& text, const char* selection) {
    // The first xclip process ends once it owns the selection; a child stays to serve it.
    const HelperRun run = runServing("xclip", {"-selection", selection, "-i"}, text);
    return run.finished && run.exitCode == 0;
}

QByteArray xclipRead(const char* type) {
    // Uses a shorter 5000 ms limit than the default.
    return runServing("xclip", {"-selection", "clipboard", "-o", "-t", type}, {}, 5000).output;
}

}  // namespace kelo::testing
