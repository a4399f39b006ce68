/*
 * Connects the shared diagnostics log to the system log and writes the launch line. After install,
 * every entry of KeloLog::shared reaches SystemLog::shared, with isError choosing error or info
 * level. logLaunch builds its line from the build's version and build strings and from
 * operatingSystemVersionText, which joins Qt's product name and kernel version.
 */
#include "Kelo/app/KeloOSLog.hpp"

#include "Kelo/app/BuildInfo.hpp"
#include "Kelo/platform/KeloLog.hpp"

#include <QString>
#include <QSysInfo>

namespace kelo {

void KeloOSLog::install() {
    KeloLog::shared().setSink([](const std::string& category, const std::string& message, bool isError) {
        SystemLog::shared()->write(category, isError ? SystemLog::Level::error : SystemLog::Level::info, message);
    });
}

std::string KeloOSLog::operatingSystemVersionText() {
    return (QSysInfo::prettyProductName() + "; kernel " + QSysInfo::kernelVersion()).toStdString();
}

void KeloOSLog::logLaunch() {
    // Appended, not chained: GCC 12 warns falsely (-Warray-bounds) on a chain of temporaries here.
    std::string line = "Kelo launch v";
    line += BuildInfo::version;
    line += " build ";
    line += BuildInfo::build;
    line += " (Linux ";
    line += operatingSystemVersionText();
    line += ")";
    keloAppLog.notice(line);
}

}  // namespace kelo
