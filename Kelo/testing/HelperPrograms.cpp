#include "Kelo/testing/HelperPrograms.hpp"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace kelo::testing {

bool finishServing(QProcess& process, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (process.state() != QProcess::NotRunning && timer.elapsed() < ms) {
        process.waitForFinished(10);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return process.state() == QProcess::NotRunning;
}

HelperRun runServing(const QString& program, const QStringList& args, const QByteArray& input, int ms) {
    HelperRun run;
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted(5000)) return run;
    if (!input.isEmpty()) process.write(input);
    process.closeWriteChannel();
    run.finished = finishServing(process, ms);
    if (!run.finished) {
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = process.readAllStandardOutput();
    return run;
}

bool xdotool(const QStringList& args) {
    const HelperRun run = runServing("xdotool", args);
    return run.finished && run.exitCode == 0;
}

bool xclipCopy(const QByteArray& text, const char* selection) {
    // The first xclip process ends once it owns the selection; a child stays to serve it.
    const HelperRun run = runServing("xclip", {"-selection", selection, "-i"}, text);
    return run.finished && run.exitCode == 0;
}

QByteArray xclipRead(const char* type) {
    return runServing("xclip", {"-selection", "clipboard", "-o", "-t", type}, {}, 5000).output;
}

}  // namespace kelo::testing
