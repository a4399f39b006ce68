// Kelo: an island at the top centre of every screen.
#include "Kelo/app/BuildInfo.hpp"
#include "Kelo/app/KeloApplication.hpp"
#include "Kelo/platform/CurlHTTPLoader.hpp"
#include "Kelo/platform/SessionBus.hpp"
#include "Kelo/platform/UnixSignalWatcher.hpp"
#include "Kelo/support/AppPaths.hpp"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <QApplication>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Kelo %s (build %s)\n", kelo::BuildInfo::version, kelo::BuildInfo::build);
            return 0;
        }
    }

    // Before any thread starts.
    kelo::CurlHTTPLoader::initializeGlobally();

    QApplication app(argc, argv);
    QApplication::setApplicationName("Kelo");
    QApplication::setApplicationVersion(kelo::BuildInfo::version);
    QApplication::setDesktopFileName("app.kelo.Kelo");
    // An accessory: closing a window never quits; only Quit does.
    QApplication::setQuitOnLastWindowClosed(false);

    int status = 0;
    {
        // The user's own folders and session; the settings are written on the way out.
        kelo::KeloApplication kelo(
            {kelo::AppPaths::userFolders(), kelo::SessionBus::connect(), std::make_shared<kelo::CurlHTTPLoader>()});
        // Logout, Ctrl+C and `kill` quit through the stop steps.
        kelo::UnixSignalWatcher quitOnSignal({SIGTERM, SIGINT, SIGHUP}, [](int) { QApplication::quit(); });
        kelo.launchSoon();
        status = QApplication::exec();
    }
    return status;
}
