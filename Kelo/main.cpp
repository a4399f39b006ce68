// Kelo: an island at the top centre of every screen.
#include "core/app/KeloDesktopEntry.hpp"
#include "Kelo/app/BuildInfo.hpp"
#include "Kelo/app/KeloApplication.hpp"
#include "Kelo/platform/CurlHTTPLoader.hpp"
#include "Kelo/platform/KeloLog.hpp"
#include "Kelo/platform/SessionBus.hpp"
#include "Kelo/platform/SingleInstance.hpp"
#include "Kelo/platform/UnixSignalWatcher.hpp"
#include "Kelo/support/AppPaths.hpp"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <QApplication>
#include <string>

int main(int argc, char** argv) {
    bool heldBackModules = false;
    for (int i = 1; i < argc; ++i) {
        // The modules this version holds back, for trying them; nothing else turns them on.
        if (std::strcmp(argv[i], "--held-back-modules") == 0) heldBackModules = true;
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Kelo %s (build %s)\n", kelo::BuildInfo::version, kelo::BuildInfo::build);
            return 0;
        }
        // The install writes its launcher entry with this: one writer quotes
        // the program's path for it and for the login item.
        if (std::strcmp(argv[i], "--desktop-entry") == 0 && i + 1 < argc) {
            std::fputs(kelo::KeloDesktopEntry::launcher(argv[i + 1]).c_str(), stdout);
            return 0;
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName("Kelo");
    QApplication::setApplicationVersion(kelo::BuildInfo::version);
    QApplication::setDesktopFileName("app.kelo.Kelo");
    // An accessory: closing a window never quits; only Quit does.
    QApplication::setQuitOnLastWindowClosed(false);

    // One Kelo per session: a second start asks the first to open its panel and leaves.
    kelo::SingleInstance single(kelo::SingleInstance::defaultRuntimeFolder());
    switch (single.claim()) {
        case kelo::SingleInstance::Role::secondary: {
            const bool answered = single.askPrimaryToOpenPanel();
            kelo::keloAppLog.notice(answered ? "outro Kelo já está aberto nesta sessão; o painel dele foi aberto"
                                             : "outro Kelo já está aberto nesta sessão, mas não respondeu");
            return 0;
        }
        case kelo::SingleInstance::Role::unavailable:
            kelo::keloAppLog.error("sem pasta de execução utilizável (" + single.lockPath().string() +
                                   "): este Kelo não sabe se há outro aberto");
            break;
        case kelo::SingleInstance::Role::primary:
            break;
    }

    int status = 0;
    {
        // The user's own folders and session; the settings are written on the way out.
        kelo::KeloApplicationInputs inputs{kelo::AppPaths::userFolders(), kelo::SessionBus::connect(),
                                           std::make_shared<kelo::CurlHTTPLoader>()};
        const std::string executable = QApplication::applicationFilePath().toStdString();
        inputs.adapterSearch =
            kelo::AdapterSearch::fromEnvironment(executable, kelo::BuildInfo::helperDirectoryFromExecutable);
        inputs.runsInstalled = kelo::AppPaths::runsInstalled(executable, kelo::BuildInfo::launcherEntryFromExecutable);
        inputs.applicationDirectories = kelo::AppPaths::applicationDirectories();
        inputs.executableDirectories = kelo::AppPaths::executableDirectories();
        inputs.systemBus = kelo::SessionBus::connectSystem();
        inputs.heldBackModules = heldBackModules;
        kelo::KeloApplication kelo(std::move(inputs));
        // Logout, Ctrl+C and `kill` quit through the stop steps.
        // exit(), not quit(): no window can hold the process back.
        kelo::UnixSignalWatcher quitOnSignal({SIGTERM, SIGINT, SIGHUP}, [](int) { QCoreApplication::exit(0); });
        single.onOpenPanelRequest = [&kelo] { kelo.delegate().openPanel(); };
        kelo.launchSoon();
        status = QApplication::exec();
        single.onOpenPanelRequest = nullptr;
    }
    return status;
}
