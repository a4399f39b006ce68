#pragma once

#include "core/app/KeloAppIconChoice.hpp"
#include "core/modules/ModuleLayout.hpp"
#include "Kelo/app/AppDiagnostics.hpp"
#include "Kelo/app/GlobalShortcut.hpp"
#include "Kelo/app/LoginItem.hpp"
#include "Kelo/app/StatusBarPresenter.hpp"
#include "Kelo/modules/ModuleRegistry.hpp"
#include "Kelo/settings/SettingsNavigation.hpp"
#include "Kelo/settings/SettingsWindowController.hpp"
#include "Kelo/shell/ShellCoordinating.hpp"
#include "Kelo/shell/ShellPreferencesModel.hpp"
#include "Kelo/shell/ShellUIState.hpp"

#include <functional>
#include <memory>
#include <QObject>

class QAction;
class QMenu;

namespace kelo {

class ClipboardModel;
class Defaults;
class DiagnosticsLog;
class IslandActivityModel;
class GlobalHotKeys;
class LoginItemService;
class MainExecutor;
class SplitScreenController;
class StatusItem;

// What the delegate is built from: the platform services and the factories of
// the parts that tests replace.
struct AppEnvironment {
    AppEnvironment(Defaults& defaults, DiagnosticsLog& log, MainExecutor& main, GlobalHotKeys& hotKeys,
                   LoginItemService& loginItems, LoginItem::Copy runningCopy)
        : defaults(defaults),
          log(log),
          main(main),
          hotKeys(hotKeys),
          loginItems(loginItems),
          runningCopy(std::move(runningCopy)) {}

    Defaults& defaults;
    DiagnosticsLog& log;
    MainExecutor& main;
    GlobalHotKeys& hotKeys;
    LoginItemService& loginItems;
    LoginItem::Copy runningCopy;
    std::function<std::unique_ptr<StatusItem>()> makeStatusItem;
    // Points the log at the system log and writes the system-log launch line.
    std::function<void()> installSystemLog;
    std::string operatingSystemVersion;
    // The notch shell; absent until the shell exists, and Kelo says so where it matters.
    std::function<std::unique_ptr<ShellCoordinating>(ShellPreferencesModel&, ModuleRegistry&, ShellUIState&)>
        makeCoordinator;
    // The island activity model over the music model; lives as long as the delegate.
    std::function<IslandActivityModel*(ModuleRegistry&)> makeIsland;
    // The modules, made on first use; each defaults to a placeholder tab.
    std::function<std::shared_ptr<KeloModule>(const ModuleID&)> makeModule;
    // The ids the registry accepts. Held-back ones are listed only under
    // `kelo --held-back-modules`; they register after the visible ones.
    std::vector<ModuleID> availableModules = KeloModuleAvailability::availableIDs();
    // The "toggleCaffeine" shortcut's action; grabbed at launch only when set
    // (the caffeine model exists).
    std::function<void()> toggleCaffeine;
    // The one clipboard history, which the Clipboard module switches on and
    // off; it outlives the delegate. None: no history (the clipboard wiring
    // then installs only the "openClipboard" shortcut).
    ClipboardModel* clipboard = nullptr;
    // Window snapping by the notch, switched by the `splitByNotch` preference
    // and wired to the shell at launch; it outlives the delegate. None: no snapping.
    SplitScreenController* split = nullptr;
    // The settings window's content, made when the window is first shown; it
    // follows the delegate's settings navigation (tab, sheets, focused option).
    std::function<QWidget*()> makeSettingsContent;
    // Shows the welcome without waiting for it; calls back with true when the
    // user chose the permission guide.
    std::function<void(std::function<void(bool openGuide)>)> showWelcomeAlert;
    // The application menu's commands ("Encerrar Kelo" on Ctrl+Q wherever Kelo
    // has the keyboard), given what quitting does.
    std::function<void(std::function<void()> quit)> installMainMenu;
    // The stop sequence, in this order; each is empty until its subsystem
    // exists: the system now-playing reader stops, the note being edited is
    // committed under its title, the screenshot watcher stops, the clipboard
    // history is written before the call returns, and the drag files go.
    // The tool modules go first: they give back what they hold of the system
    // (caffeine's inhibitors).
    std::function<void()> stopToolModules;
    std::function<void()> stopSystemNowPlaying;
    std::function<void()> commitCurrentNote;
    std::function<void()> stopScreenCapture;
    std::function<void()> flushClipboardHistory;
    // After the flush: the decrypted files of drags out of the Clipboard tab go.
    std::function<void()> removeDragFiles;
    // Runs `job` on the main thread after `seconds`.
    std::function<void(double seconds, std::function<void()> job)> scheduleOnMain;
    // Applies the chosen application icon.
    std::function<void(KeloAppIconChoice)> applyIcon;
    // Brings Kelo's windows forward.
    std::function<void()> activateApp;
    // Background checks started at launch: the signature read and the Home
    // accessibility card; the card also hears when a panel opens and closes.
    std::function<void()> prefetchSigning;
    std::function<void()> startAccessibilityCard;
    std::function<void()> accessibilityCardPanelOpened;
    std::function<void()> accessibilityCardPanelClosed;
    // What the diagnostics report reads besides the delegate's own objects.
    AppDiagnostics::Sources diagnostics;
    // Copies the diagnostics report's text.
    std::function<void(const std::string& report)> copyDiagnostics;
};

// The spine of the process: owns every long-lived object, runs the launch and
// stop sequences in their fixed order and answers the status menu.
class AppDelegate final : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(AppEnvironment environment, QObject* parent = nullptr);
    ~AppDelegate() override;

    void applicationDidFinishLaunching();
    void applicationWillTerminate();
    void openSettings();

    // Status menu.
    void menuNeedsUpdate();
    void togglePanel();
    // Opens the panel when it is closed (a second start asks for this);
    // a hidden island is shown again first.
    void openPanel();
    void toggleHidden();
    void copyDiagnostics();
    // The same copy, giving back the report it copied (empty before the shell exists).
    std::string copyDiagnosticsReport();
    void quitApp();

    ModuleRegistry& registry() { return registry_; }
    ShellPreferencesModel& prefsModel() { return prefsModel_; }
    ShellUIState& ui() { return ui_; }
    SettingsNavigation& settingsNavigation() { return settingsNavigation_; }
    ShellCoordinating* coordinator() const { return coordinator_.get(); }
    IslandActivityModel* island() const { return island_; }
    SettingsWindowController* settingsController() const { return settingsController_.get(); }
    StatusItem* statusItem() const { return statusItem_.get(); }
    StatusBarPresenter* statusPresenter() const { return statusPresenter_.get(); }
    QMenu* statusMenu() const { return statusMenu_.get(); }
    QAction* toggleItem() const { return toggleItem_; }
    QAction* hideItem() const { return hideItem_; }
    LoginItem& loginItem() { return loginItem_; }
    GlobalShortcut& globalShortcut() { return globalShortcut_; }

    // Lazily made modules.
    std::shared_ptr<KeloModule> homeModule();
    std::shared_ptr<KeloModule> musicModule();
    std::shared_ptr<KeloModule> clipboardModule();
    std::shared_ptr<KeloModule> notesModule();
    std::shared_ptr<KeloModule> calculatorModule();
    // The held-back modules registered under `kelo --held-back-modules`.
    const std::vector<std::shared_ptr<KeloModule>>& heldBackModules() const { return heldBackModules_; }

private:
    void setUpStatusItem();
    void registerModules();
    void wireClipboard();
    // The split screen's three hooks into the shell.
    void wireSplit();
    void applyRound9Fixed();
    void showOnboardingIfNeeded();
    std::shared_ptr<KeloModule> lazyModule(std::shared_ptr<KeloModule>& slot, const ModuleID& id);

    AppEnvironment env_;
    ModuleRegistry registry_;
    ShellPreferencesModel prefsModel_;
    ShellUIState ui_;
    std::unique_ptr<ShellCoordinating> coordinator_;
    IslandActivityModel* island_ = nullptr;
    std::unique_ptr<SettingsWindowController> settingsController_;
    std::shared_ptr<KeloModule> homeModule_, musicModule_, clipboardModule_, notesModule_, calculatorModule_;
    std::vector<std::shared_ptr<KeloModule>> heldBackModules_;
    SettingsNavigation settingsNavigation_;
    std::unique_ptr<StatusItem> statusItem_;
    std::unique_ptr<StatusBarPresenter> statusPresenter_;
    std::unique_ptr<QMenu> statusMenu_;
    QAction* toggleItem_ = nullptr;
    QAction* hideItem_ = nullptr;
    LoginItem loginItem_;
    GlobalShortcut globalShortcut_;
    bool terminated_ = false;
    bool clipboardWired_ = false;
};

}  // namespace kelo
