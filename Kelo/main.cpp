// Kelo: an island at the top centre of every screen.
#include "app/AppDelegate.hpp"
#include "app/AppDiagnostics.hpp"
#include "app/HomeAccessibilityModel.hpp"
#include "app/SigningInfo.hpp"
#include "app/AppIconApplier.hpp"
#include "app/BuildInfo.hpp"
#include "app/KeloLog.hpp"
#include "app/StandardDefaults.hpp"
#include "app/WelcomeAlert.hpp"
#include "calculator/CalculatorModule.hpp"
#include "island/IslandActivityModel.hpp"
#include "island/KeloFelpoAssets.hpp"
#include "music/MusicModel.hpp"
#include "platform/DesktopEvents.hpp"
#include "platform/FullScreenMonitor.hpp"
#include "platform/MissionControlMonitor.hpp"
#include "platform/QtScreenSpace.hpp"
#include "shell/KeloScreens.hpp"
#include "shell/ScreenIdentity.hpp"
#include "shell/ScreenPanelController.hpp"
#include "shell/ShellCoordinator.hpp"
#include "support/QtScheduler.hpp"
#include "modules/PlannedModule.hpp"
#include "platform/GlobalHotKeys.hpp"
#include "platform/LoginItemService.hpp"
#include "platform/StatusItem.hpp"
#include "platform/UnixSignalWatcher.hpp"
#include "settings/PermissionGuideView.hpp"
#include "support/QtMainExecutor.hpp"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QLabel>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

// Tabs whose modules are not in this build yet say so.
std::shared_ptr<kelo::KeloModule> makeModule(const kelo::ModuleID& id) {
    using namespace kelo;
    if (id == ModuleDescriptors::calculator().id) return CalculatorModule::make(standardDefaults());
    for (const auto& d : {ModuleDescriptors::home(), ModuleDescriptors::music(), ModuleDescriptors::clipboard(),
                          ModuleDescriptors::notes(), ModuleDescriptors::calculator()}) {
        if (d.id == id) return std::make_shared<PlannedModule>(d, "uma próxima versão");
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Kelo %s (build %s)\n", kelo::BuildInfo::version, kelo::BuildInfo::build);
            return 0;
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName("Kelo");
    QApplication::setApplicationVersion(kelo::BuildInfo::version);
    QApplication::setDesktopFileName("app.kelo.Kelo");
    // An accessory: closing a window never quits; only Quit does.
    QApplication::setQuitOnLastWindowClosed(false);

    auto hotKeys = kelo::makeX11GlobalHotKeys();
    kelo::XDGAutostartLoginItem loginItems(kelo::XDGAutostartLoginItem::defaultEntryFile(),
                                           QApplication::applicationFilePath().toStdString());

    kelo::AppEnvironment env{kelo::standardDefaults(), kelo::KeloLog::shared(), kelo::QtMainExecutor::shared(),
                             *hotKeys, loginItems, kelo::LoginItem::runningCopy()};
    env.makeStatusItem = kelo::makeTrayStatusItem;
    env.installSystemLog = [] {
        kelo::KeloOSLog::install();
        kelo::KeloOSLog::logLaunch();
    };
    env.operatingSystemVersion = kelo::KeloOSLog::operatingSystemVersionText();
    env.makeModule = makeModule;
    env.makeSettingsContent = [] {
        auto* label = new QLabel("Os ajustes chegam numa próxima versão do Kelo.");
        label->setAlignment(Qt::AlignCenter);
        return label;
    };
    env.runWelcomeAlert = kelo::WelcomeAlert::run;
    env.scheduleOnMain = [](double seconds, std::function<void()> job) {
        QTimer::singleShot(static_cast<int>(seconds * 1000), qApp, std::move(job));
    };
    env.applyIcon = kelo::AppIconApplier::apply;
    env.activateApp = [] {
        if (QWidget* w = QApplication::activeWindow()) w->raise();
    };

    env.prefetchSigning = [] { kelo::SigningInfo::prefetch(); };
    env.startAccessibilityCard = [] { kelo::HomeAccessibilityModel::shared().start(); };
    env.accessibilityCardPanelOpened = [] { kelo::HomeAccessibilityModel::shared().panelOpened(); };
    env.accessibilityCardPanelClosed = [] { kelo::HomeAccessibilityModel::shared().panelClosed(); };
    env.copyDiagnostics = [](const kelo::ModuleRegistry& registry, const kelo::ShellPreferencesModel& prefs,
                             const kelo::ShellCoordinating* coordinator) {
        kelo::AppDiagnostics::copyToClipboard(kelo::AppDiagnostics::buildReport(registry, prefs, coordinator));
    };
    env.showPermissionGuide = [](QWidget* window) {
        auto* sheet = new QDialog(window);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->setWindowTitle(kelo::PermissionGuideView::sheetTitle);
        sheet->resize(560, 520);
        auto* layout = new QVBoxLayout(sheet);
        auto* scroll = new QScrollArea(sheet);
        scroll->setWidgetResizable(true);
        scroll->setWidget(new kelo::PermissionGuideView(false));
        layout->addWidget(scroll);
        sheet->show();
    };

    // The desktop the shell watches: screens, workspaces, wake, full screen, the pointer.
    auto screenReader = kelo::ScreenReading::system();
    kelo::KeloScreens screens(screenReader);
    kelo::ScreenIdentity identity(screenReader);
    kelo::DesktopEvents desktopEvents;
    auto frontmost = kelo::FrontmostApplication::system();
    kelo::FullScreenMonitor fullScreen(desktopEvents, frontmost);
    kelo::MissionControlMonitor missionControl(desktopEvents);
    kelo::MusicModel music(kelo::standardDefaults());
    std::unique_ptr<kelo::IslandActivityModel> island;
    kelo::GlobalShortcut* shortcuts = nullptr;

    env.makeCoordinator = [&](kelo::ShellPreferencesModel& prefs, kelo::ModuleRegistry& registry,
                              kelo::ShellUIState& ui) -> std::unique_ptr<kelo::ShellCoordinating> {
        kelo::ShellCoordinatorEnvironment shell(kelo::QtScheduler::shared(), kelo::KeloLog::shared(), screens,
                                                identity, desktopEvents, fullScreen, missionControl, frontmost,
                                                kelo::makeX11GlobalPointerMonitor(),
                                                kelo::makeX11GlobalPointerMonitor());
        shell.mouseLocation = [] { return kelo::QtScreenSpace::current().toScreenSpace(QPointF(QCursor::pos())); };
        shell.makeController = [&ui, &registry](const std::string& key, kelo::IslandActivityModel* model) {
            return std::make_unique<kelo::ScreenPanelController>(key, ui, registry, model,
                                                                 kelo::QtScheduler::shared(), [] { return false; });
        };
        shell.shortcuts = shortcuts;
        shell.felpoAssetsAvailable = [] { return kelo::KeloFelpoAssets::isAvailable(); };
        shell.reduceMotion = [] { return false; };
        // Our panels are unmanaged windows: they take the keyboard themselves.
        shell.activateSelf = [] {};
        return std::make_unique<kelo::ShellCoordinator>(prefs, registry, ui, std::move(shell));
    };
    env.makeIsland = [&](kelo::ModuleRegistry& registry) {
        island = std::make_unique<kelo::IslandActivityModel>(music, nullptr, nullptr, nullptr, registry);
        return island.get();
    };

    kelo::AppDelegate delegate(std::move(env));
    shortcuts = &delegate.globalShortcut();
    kelo::AppDiagnostics::sources().loginItemStatus = [&delegate] { return delegate.loginItem().status(); };
    // Logout, Ctrl+C and `kill` quit through the stop steps.
    kelo::UnixSignalWatcher quitOnSignal({SIGTERM, SIGINT, SIGHUP}, [](int) { QApplication::quit(); });
    QObject::connect(&app, &QApplication::aboutToQuit, [&delegate] { delegate.applicationWillTerminate(); });
    QTimer::singleShot(0, &delegate, [&delegate] { delegate.applicationDidFinishLaunching(); });

    const int status = QApplication::exec();
    kelo::synchronizeStandardDefaults();
    return status;
}
