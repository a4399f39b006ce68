/*
 * Keeps the process-wide diagnostics log, made on its first call, and the same system-log sink,
 * version text and launch line as KeloOSLog, with the launch line built as one chained expression.
 */
#include "Kelo/app/KeloLog.hpp"

#include "Kelo/app/BuildInfo.hpp"

#include <QString>
#include <QSysInfo>

namespace kelo {

DiagnosticsLog& KeloLog::shared() {
    // A function-local static, so it is built once on the first call (thread-safe since C++11) and
    // every caller gets the same log.
    static DiagnosticsLog log(200, 30);
    return log;
}

void KeloOSLog::install() {
    KeloLog::shared().setSink([](const std::string& category, const std::string& message, bool isError) {
        SystemLog::shared()->write(category, isError ? SystemLog::Level::error : SystemLog::Level::info, message);
    });
}

std::string KeloOSLog::operatingSystemVersionText() {
    return (QSysInfo::prettyProductName() + "; kernel " + QSysInfo::kernelVersion()).toStdString();
}

void KeloOSLog::logLaunch() {
    keloAppLog.notice(std::string("Kelo launch v") + BuildInfo::version + " build " + BuildInfo::build + " (Linux " +
                      operatingSystemVersionText() + ")");
}

}  // namespace kelo
