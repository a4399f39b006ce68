/*
 * Runs codesign as a child process and turns its standard-error report into parsed signing details
 * or an error text. The first result is kept in a mutex-guarded cache. AppIdentity combines the
 * executable path, the desktop file name, the location class and that cached signing result into
 * the report context.
 */
#include "Kelo/app/AppSigningProbe.hpp"

#include "core/text/NumberText.hpp"
#include "core/text/Utf8.hpp"
#include "Kelo/platform/ChildProcess.hpp"

#include <mutex>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>

namespace kelo {

namespace {

std::mutex probeMutex;
// Empty until the first load finishes; after that, every load returns it.
std::optional<AppSigningProbe::Result> probeCached;

}  // namespace

AppSigningProbe::Result AppSigningProbe::run(const std::string& codesign, const std::string& bundlePath) {
    const auto output = ChildProcess::run(codesign, {"-dv", "--verbose=2", bundlePath});
    if (!output) return {std::nullopt, "não consegui rodar o codesign: " + output.error()};
    if (output->status != 0) return {std::nullopt, "codesign saiu com código " + text::formatInteger(output->status)};
    std::string report(output->standardError.begin(), output->standardError.end());
    // Output that is not valid UTF-8 is dropped, so the parser sees an empty report rather than
    // broken text.
    if (!text::isValidUTF8(report)) report.clear();
    return {CodesignOutputParser::parse(report), std::nullopt};
}

AppSigningProbe::Result AppSigningProbe::run() {
    return run(codesignPath, AppIdentity::bundlePath());
}

AppSigningProbe::Result AppSigningProbe::load() {
    {
        std::lock_guard lock(probeMutex);
        if (probeCached) return *probeCached;
    }
    // Runs outside the lock, so a slow codesign never holds probeMutex.
    Result result = run();
    std::lock_guard lock(probeMutex);
    probeCached = result;
    return result;
}

std::string AppIdentity::bundlePath() {
    return QCoreApplication::applicationFilePath().toStdString();
}

std::string AppIdentity::bundleID() {
    const std::string id = QGuiApplication::desktopFileName().toStdString();
    return id.empty() ? "?" : id;
}

SlackAXReportContext AppIdentity::context() {
    const std::string path = bundlePath();
    const auto signing = AppSigningProbe::load();
    return {path, bundleID(), AppLocationClassifier::classify(path, QDir::homePath().toStdString()), signing.details,
            signing.error};
}

}  // namespace kelo
