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
    keloAppLog.notice(std::string("Kelo launch v") + BuildInfo::version + " build " + BuildInfo::build + " (Linux " +
                      operatingSystemVersionText() + ")");
}

}  // namespace kelo
