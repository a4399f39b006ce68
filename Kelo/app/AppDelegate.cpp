/*
 * Runs the application's launch and shutdown. It builds the module registry, shell preferences,
 * login item and global shortcut from the injected AppEnvironment. On launch it creates the status
 * item and its menu, registers the modules, and creates the panel coordinator and island when the
 * environment supplies factories. It then wires preference, registry, split-screen and clipboard
 * callbacks into the coordinator. Most environment hooks are optional std::functions and are
 * skipped when empty. Callbacks given to other objects capture a QPointer and return once the
 * delegate is gone. Modules are made lazily through makeModule, and applicationWillTerminate runs
 * the stop hooks once.
 */
#include "Kelo/app/AppDelegate.hpp"

#include "core/app/HotKeyCatalog.hpp"
#include "core/app/KeloAppIconChoice.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/modules/ModuleLayout.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/MainExecutor.hpp"
#include "Kelo/app/KeloUpdater.hpp"
#include "Kelo/clipboard/ClipboardModel.hpp"
#include "Kelo/clipboard/ClipboardModule.hpp"
#include "Kelo/home/HomeModule.hpp"
#include "Kelo/island/IslandActivityModel.hpp"
#include "Kelo/music/MusicModel.hpp"
#include "Kelo/music/MusicModule.hpp"
#include "Kelo/music/SystemNowPlayingProvider.hpp"
#include "Kelo/notes/NotesModule.hpp"
#include "Kelo/platform/StatusItem.hpp"
#include "Kelo/split/SplitScreenController.hpp"

#include <QApplication>
#include <QMenu>
#include <QPointer>

namespace kelo {

AppDelegate::AppDelegate(AppEnvironment environment, QObject* parent)
    : QObject(parent),
      env_(std::move(environment)),
      registry_(ModuleSettingsStore(env_.defaults), env_.availableModules),
      prefsModel_(ShellPreferencesStore(env_.defaults)),
      loginItem_(env_.loginItems, env_.defaults, env_.log, env_.main, env_.runningCopy),
      globalShortcut_(env_.hotKeys, env_.defaults, env_.log) {}

AppDelegate::~AppDelegate() {
    // The settings window first: its content refers to the models below.
    settingsController_.reset();
    // The diagnostics' clipboard hook points at the history this delegate wired.
    if (clipboardWired_) AppDiagnostics::onOwnPasteboardWrite = nullptr;
}

std::shared_ptr<KeloModule> AppDelegate::lazyModule(std::shared_ptr<KeloModule>& slot, const ModuleID& id) {
    // The factory is called only while the slot is empty. A null result leaves it empty, so the
    // next call tries again.
    if (!slot && env_.makeModule) slot = env_.makeModule(id);
    return slot;
}

std::shared_ptr<KeloModule> AppDelegate::homeModule() {
    return lazyModule(homeModule_, "home");
}
std::shared_ptr<KeloModule> AppDelegate::musicModule() {
    return lazyModule(musicModule_, "musica");
}
std::shared_ptr<KeloModule> AppDelegate::clipboardModule() {
    return lazyModule(clipboardModule_, "clipboard");
}
std::shared_ptr<KeloModule> AppDelegate::notesModule() {
    return lazyModule(notesModule_, "notas");
}
std::shared_ptr<KeloModule> AppDelegate::calculatorModule() {
    return lazyModule(calculatorModule_, "calculadora");
}

void AppDelegate::applicationDidFinishLaunching() {
    // The status item and its menu exist even if no coordinator is ever made.
    setUpStatusItem();
    loginItem_.refreshRegistrationOnLaunch();
    const std::string osVersion = env_.operatingSystemVersion;
    if (env_.installSystemLog) env_.installSystemLog();
    if (env_.prefetchSigning) env_.prefetchSigning();
    if (env_.startAccessibilityCard) env_.startAccessibilityCard();
    env_.log.log("app", "Kelo iniciado; Linux " + osVersion);
    KeloUpdater::shared().setCanCheckForUpdates(KeloUpdater::frameworkCanCheck());
    if (env_.installMainMenu) {
        // The quit callback does nothing once the delegate is gone.
        env_.installMainMenu([self = QPointer<AppDelegate>(this)] {
            if (self) self->quitApp();
        });
    }
    // This must run before the coordinator block, which reads homeModule_ and musicModule_
    // directly rather than through their lazy getters.
    registerModules();
    // Only while the caffeine model exists; otherwise the chord stays free for other programs.
    if (env_.toggleCaffeine) globalShortcut_.installHandler(HotKeyCatalog::toggleCaffeine, env_.toggleCaffeine);

    if (env_.makeCoordinator) {
        auto coordinator = env_.makeCoordinator(prefsModel_, registry_, ui_);
        QPointer<AppDelegate> self(this);
        coordinator->onOpenSettings = [self] {
            if (self) self->openSettings();
        };
        if (auto home = std::dynamic_pointer_cast<HomeModule>(homeModule_)) {
            home->onSelectTab = [self](const ModuleID& id) {
                if (self) self->ui_.setSelectedTab(id);
            };
        }
        coordinator->onPanelOpened = [self] {
            if (!self) return;
            // The system reader reads once when it knows nothing yet.
            if (auto music = std::dynamic_pointer_cast<MusicModule>(self->musicModule_)) {
                // musicModule_ is read at each opening, and the cast fails quietly when the module
                // is not music.
                music->model().systemNowPlaying().panelOpened();
            }
            if (self->env_.accessibilityCardPanelOpened) self->env_.accessibilityCardPanelOpened();
        };
        coordinator->onPanelClosed = [self] {
            if (self && self->env_.accessibilityCardPanelClosed) self->env_.accessibilityCardPanelClosed();
        };
        // The coordinator is stored only after its callbacks are set.
        coordinator_ = std::move(coordinator);
        // An island is made only together with a coordinator and is refreshed before it is handed
        // over.
        if (env_.makeIsland) island_ = env_.makeIsland(registry_);
        if (island_) {
            island_->refresh();
            coordinator_->setIsland(island_);
        }
    }

    // A preference change restarts full-screen monitoring, rebuilds the screens and sets split
    // mode from splitByNotch.
    prefsModel_.onChange = [self = QPointer<AppDelegate>(this)](const ShellPreferences& prefs) {
        if (!self) return;
        if (self->coordinator_) {
            self->coordinator_->updateFullScreenMonitoring();
            self->coordinator_->rebuildScreens();
        }
        if (self->env_.split) self->env_.split->setEnabled(prefs.splitByNotch);
    };
    wireSplit();
    // onChange covers later changes, so the current splitByNotch value is applied here once.
    if (env_.split) env_.split->setEnabled(prefsModel_.prefs().splitByNotch);
    registry_.onChange = [self = QPointer<AppDelegate>(this)] {
        // Registry changes are ignored until a coordinator exists.
        if (!self || !self->coordinator_) return;
        if (self->island_) self->island_->refresh();
        self->coordinator_->applyCompact();
        self->coordinator_->rebuildScreens();
    };
    // The coordinator starts only after every callback above is wired.
    if (coordinator_) coordinator_->start();
    wireClipboard();
    // Capture starts only when the clipboard model has it enabled.
    if (env_.clipboard && env_.clipboard->capture().enabled()) env_.clipboard->capture().start();
    applyRound9Fixed();
    if (env_.scheduleOnMain) {
        // The onboarding check is deferred through scheduleOnMain and dropped if the delegate is
        // gone by then.
        env_.scheduleOnMain(0.6, [self = QPointer<AppDelegate>(this)] {
            if (self) self->showOnboardingIfNeeded();
        });
    }
}

void AppDelegate::wireSplit() {
    // The split hooks need both the split controller and the coordinator they forward to.
    if (!env_.split || !coordinator_) return;
    // The shell answers while it exists; the controller outlives the delegate.
    QPointer<AppDelegate> self(this);
    env_.split->appearanceProvider = [self](const KeloScreen& screen) -> std::optional<SplitTrayAppearance> {
        if (!self || !self->coordinator_) return std::nullopt;
        return self->coordinator_->splitAppearance(screen);
    };
    env_.split->onWindowDragChanged = [self](bool active, const std::string& reason) {
        if (self && self->coordinator_) self->coordinator_->windowDragChanged(active, reason);
    };
    env_.split->onWindowDragActivity = [self] {
        if (self && self->coordinator_) self->coordinator_->touchHoverSuppression();
    };
}

void AppDelegate::setUpStatusItem() {
    // Repeated calls keep the first status item and menu.
    if (statusItem_) return;
    statusItem_ = env_.makeStatusItem ? env_.makeStatusItem() : nullptr;
    if (statusItem_ && !statusItem_->isAvailable()) {
        // Nothing shows the item; the global shortcut and hovering still reach the panel.
        env_.log.log("app", "sem área de notificação nesta área de trabalho: o ícone do Kelo não aparece; "
                            "use o atalho global ou passe o mouse no topo da tela");
    }
    statusPresenter_ = std::make_unique<StatusBarPresenter>(statusItem_.get());
    statusPresenter_->render();

    statusMenu_ = std::make_unique<QMenu>();
    toggleItem_ = statusMenu_->addAction("Abrir painel", this, &AppDelegate::togglePanel);
    hideItem_ = statusMenu_->addAction("Ocultar agora", this, &AppDelegate::toggleHidden);
    statusMenu_->addSeparator();
    QAction* settings = statusMenu_->addAction("Ajustes…", this, &AppDelegate::openSettings);
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    statusMenu_->addAction("Copiar diagnóstico", this, &AppDelegate::copyDiagnostics);
    statusMenu_->addSeparator();
    QAction* quit = statusMenu_->addAction("Sair do Kelo", this, &AppDelegate::quitApp);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The two toggle labels are refreshed each time the menu is about to show.
    connect(statusMenu_.get(), &QMenu::aboutToShow, this, &AppDelegate::menuNeedsUpdate);
    if (statusItem_) {
        statusItem_->setMenu(statusMenu_.get());
        statusItem_->show();
    }
}

void AppDelegate::menuNeedsUpdate() {
    // Without a coordinator the menu reads "Abrir painel" and "Ocultar agora".
    const bool open = coordinator_ && coordinator_->phase() == PanelPhase::expanded;
    const bool hidden = coordinator_ && coordinator_->userHidden();
    toggleItem_->setText(open ? "Fechar painel" : "Abrir painel");
    hideItem_->setText(hidden ? "Mostrar de novo" : "Ocultar agora");
}

void AppDelegate::togglePanel() {
    if (!coordinator_) {
        env_.log.log("app", "menu: painel ainda não está pronto (casca não iniciou)");
        return;
    }
    coordinator_->toggleFromShortcut();
}

void AppDelegate::openPanel() {
    if (!coordinator_) return;
    // The panel is unhidden first, and toggled only when not expanded, so openPanel never closes
    // an open panel.
    if (coordinator_->userHidden()) coordinator_->setUserHidden(false);
    if (coordinator_->phase() != PanelPhase::expanded) coordinator_->toggleFromShortcut();
}

void AppDelegate::toggleHidden() {
    if (coordinator_) coordinator_->setUserHidden(!coordinator_->userHidden());
}

void AppDelegate::copyDiagnostics() {
    copyDiagnosticsReport();
}

std::string AppDelegate::copyDiagnosticsReport() {
    // The report needs the shell's screens; before the shell exists there is nothing to copy.
    if (!coordinator_ || !env_.copyDiagnostics) return {};
    // The report is handed to copyDiagnostics and also returned. Without a coordinator or that
    // hook the result is empty.
    std::string report = AppDiagnostics::buildReport(registry_, prefsModel_, coordinator_.get(), env_.diagnostics);
    env_.copyDiagnostics(report);
    return report;
}

void AppDelegate::quitApp() {
    // Leaves the event loop at once, whatever window is open (quit() would ask
    // every window to close first, and a window may refuse); the stop steps
    // run on the way out.
    QCoreApplication::exit(0);
}

void AppDelegate::registerModules() {
    if (auto music = std::dynamic_pointer_cast<MusicModule>(musicModule())) {
        QPointer<AppDelegate> self(this);
        // Opening the player from the cover: the panel closes and the focus
        // stays with the player that came forward.
        music->onClosePanel = [self] {
            if (!self || !self->coordinator_ || self->coordinator_->phase() != PanelPhase::expanded) return;
            self->env_.log.log("casca", "painel fechado (abrir app da música), sem devolver o foco");
            self->coordinator_->finishCollapse(false);
        };
        // The Music tab's way to the Safari opt-in.
        music->onOpenMusicSettings = [self] {
            if (!self) return;
            self->settingsNavigation_.setTab(SettingsTab::general);
            self->settingsNavigation_.setOpenSafariOptIn(true);
            self->openSettings();
        };
    }
    // The migration runs before any module is added to the registry.
    registry_.store().migrateToV01IfNeeded();
    if (auto home = std::dynamic_pointer_cast<HomeModule>(homeModule())) {
        // The Home tab's add tile: the settings window on its shortcuts page.
        home->onAddShortcut = [self = QPointer<AppDelegate>(this)] {
            if (!self) return;
            self->settingsNavigation_.setTab(SettingsTab::shortcuts);
            self->openSettings();
        };
    }
    // Null modules are skipped, so a factory that returns nothing leaves that tab out.
    const auto registerModule = [this](const std::shared_ptr<KeloModule>& module) {
        if (module) registry_.registerModule(module);
    };
    registerModule(homeModule());
    registerModule(musicModule());
    registerModule(clipboardModule());
    auto notes = notesModule();
    if (auto module = std::dynamic_pointer_cast<NotesModule>(notes)) {
        QPointer<AppDelegate> self(this);
        module->onOpenSettings = [self] {
            if (self) self->openSettings();
        };
    }
    registerModule(notes);
    registerModule(calculatorModule());
    // Held back unless the registry was told otherwise; then in their listed order.
    for (const ModuleID& id : KeloModuleAvailability::hiddenInV01()) {
        if (!registry_.isAvailable(id) || !env_.makeModule) continue;
        if (auto module = env_.makeModule(id)) {
            heldBackModules_.push_back(module);
            registerModule(module);
        }
    }
}

void AppDelegate::wireClipboard() {
    QPointer<AppDelegate> self(this);
    ClipboardModel* model = env_.clipboard;
    if (model) {
        model->requestCollapse = [self](const std::string& reason) {
            // Collapse requests arriving while the panel is not expanded are ignored.
            if (!self || !self->coordinator_ || self->coordinator_->phase() != PanelPhase::expanded) return;
            self->coordinator_->collapse(reason, true);
        };
        model->requestOpenTab = [self] {
            if (self && self->coordinator_) self->coordinator_->openTab("clipboard");
        };
        // A row dragged out keeps the panel (and the row) until the drop.
        model->requestDragHold = [self](bool held) {
            if (self && self->coordinator_) self->coordinator_->setContentDragHold(held);
        };
    }
    if (auto module = std::dynamic_pointer_cast<ClipboardModule>(clipboardModule_)) {
        module->onOpenSettings = [self] {
            if (self) self->openSettings();
        };
    }
    if (model) {
        // Kelo's own clipboard writes elsewhere (the diagnostics copy) are not copies to record.
        AppDiagnostics::onOwnPasteboardWrite = [model](std::int64_t changeCount) {
            // The change count is marked on the model's self guard.
            model->selfGuard().mark(changeCount);
        };
        clipboardWired_ = true;
    }
    // "pastePlainText" has no default chord: it is grabbed only once the user has recorded one.
    globalShortcut_.installClipboard(
        [self] {
            if (self && self->coordinator_) self->coordinator_->openTab("clipboard");
        },
        model ? std::function<void()>([self] {
            if (self && self->env_.clipboard) self->env_.clipboard->pastePlainTextFromCurrentPasteboard();
        })
              : nullptr);
}

void AppDelegate::applyRound9Fixed() {
    // Whatever the user chose before: the cover download and the system reader
    // are on, and the clipboard history is not paused, at every launch.
    if (auto music = std::dynamic_pointer_cast<MusicModule>(musicModule_)) {
        // Each setting is written only when it differs from the forced value.
        if (!music->model().artworkDownloadEnabled()) music->model().setArtworkDownloadEnabled(true);
        if (!music->model().systemNowPlaying().isEnabled()) music->model().systemNowPlaying().setEnabled(true);
    }
    if (env_.clipboard && env_.clipboard->paused()) env_.clipboard->setPaused(false);
    // The icon choice is reloaded from defaults and applied at each launch.
    if (env_.applyIcon) env_.applyIcon(AppIconChoice::load(env_.defaults));
}

void AppDelegate::showOnboardingIfNeeded() {
    if (prefsModel_.prefs().onboardingDone) return;
    // The flag is saved before anything is shown, so the welcome appears at most once whatever the
    // user answers.
    prefsModel_.update([](ShellPreferences& p) { p.onboardingDone = true; });
    if (env_.activateApp) env_.activateApp();
    if (!env_.showWelcomeAlert) return;
    env_.showWelcomeAlert([self = QPointer<AppDelegate>(this)](bool openGuide) {
        if (!self || !openGuide) return;
        self->settingsNavigation_.setTab(SettingsTab::general);
        self->settingsNavigation_.setShowPermissionGuide(true);
        self->openSettings();
    });
}

void AppDelegate::openSettings() {
    if (!coordinator_) {
        env_.log.log("app", "Ajustes indisponíveis: a casca do painel não iniciou");
        if (env_.activateApp) env_.activateApp();
        return;
    }
    // The window controller is created on first use and reused afterwards.
    if (!settingsController_)
        settingsController_ = std::make_unique<SettingsWindowController>(env_.makeSettingsContent);
    // The panel collapses before the settings window shows.
    coordinator_->collapse("abrindo Ajustes", true);
    // The content opens the tab and the sheets the route set.
    settingsController_->show();
}

void AppDelegate::applicationWillTerminate() {
    // A second call returns immediately, so the stop hooks run once.
    if (terminated_) return;
    terminated_ = true;
    env_.log.log("app", "Kelo encerrando");
    // The hooks run in this listed order, and empty ones are skipped.
    for (const auto* stop : {&env_.stopToolModules, &env_.stopSystemNowPlaying, &env_.commitCurrentNote, &env_.stopScreenCapture,
                             &env_.flushClipboardHistory, &env_.removeDragFiles}) {
        if (*stop) (*stop)();
    }
    // The final log line is written only after the login item's background work has finished.
    loginItem_.waitForBackgroundWork();
    env_.log.log("app", "Kelo encerrado");
}

}  // namespace kelo
