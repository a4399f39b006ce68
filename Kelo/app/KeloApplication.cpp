/*
 * Builds the program's object graph and hands it to the AppDelegate. The constructor creates the
 * settings document, hot keys, login item, network transport, desktop monitors, split-screen
 * controller, music, notes and clipboard models, and the held-back tool models when they are
 * enabled. It then fills an AppEnvironment with callbacks over these and gives it to the delegate,
 * which later asks makeModule for each module by ID. The lyrics service, the Home card's model and
 * the player tint are made on first use. The destructor takes things down in a set order, ending
 * by writing the settings.
 */
#include "Kelo/app/KeloApplication.hpp"

#include "core/app/DesktopEntryLookup.hpp"
#include "core/clipboard/CaptureTexts.hpp"
#include "core/clipboard/ClipboardDrag.hpp"
#include "core/cursor/CursorSessionStore.hpp"
#include "core/lyrics/LRCLIBClient.hpp"
#include "core/lyrics/LyricsService.hpp"
#include "core/settings/DataStoring.hpp"
#include "core/settings/JSONFileDefaults.hpp"
#include "core/settings/KeloFeedbackSender.hpp"
#include "core/support/HTTPDataLoading.hpp"
#include "core/support/URL.hpp"
#include "Kelo/agenda/AgendaModel.hpp"
#include "Kelo/agenda/AgendaModule.hpp"
#include "Kelo/app/AppDiagnostics.hpp"
#include "Kelo/app/AppIconApplier.hpp"
#include "Kelo/app/AppRelauncher.hpp"
#include "Kelo/app/AppSigningProbe.hpp"
#include "Kelo/app/BuildInfo.hpp"
#include "Kelo/app/GlobalShortcutRecording.hpp"
#include "Kelo/app/HomeAccessibilityCardView.hpp"
#include "Kelo/app/HomeAccessibilityModel.hpp"
#include "Kelo/app/KeloOSLog.hpp"
#include "Kelo/app/SigningInfo.hpp"
#include "Kelo/app/SystemPermissions.hpp"
#include "Kelo/app/WelcomeAlert.hpp"
#include "Kelo/caffeine/CaffeineModel.hpp"
#include "Kelo/caffeine/CaffeineModule.hpp"
#include "Kelo/calculator/CalculatorModule.hpp"
#include "Kelo/clipboard/ClipboardModel.hpp"
#include "Kelo/clipboard/ClipboardModule.hpp"
#include "Kelo/clipboard/ColorSampleHUD.hpp"
#include "Kelo/clipboard/VideoThumbnailer.hpp"
#include "Kelo/cursor/CursorLoginFlow.hpp"
#include "Kelo/cursor/CursorModel.hpp"
#include "Kelo/cursor/CursorModule.hpp"
#include "Kelo/home/HomeModule.hpp"
#include "Kelo/home/KeloShortcutStore.hpp"
#include "Kelo/island/IslandActivityModel.hpp"
#include "Kelo/island/IslandFeatureSources.hpp"
#include "Kelo/island/IslandMusicViews.hpp"
#include "Kelo/island/KeloFelpoAssets.hpp"
#include "Kelo/kit/KeloMainMenu.hpp"
#include "Kelo/music/AdapterRunner.hpp"
#include "Kelo/music/AppleEventQueue.hpp"
#include "Kelo/music/ArtworkService.hpp"
#include "Kelo/music/HomePlayerTint.hpp"
#include "Kelo/music/MusicAppOpener.hpp"
#include "Kelo/music/MusicModel.hpp"
#include "Kelo/music/MusicModule.hpp"
#include "Kelo/music/PlayerEvents.hpp"
#include "Kelo/music/SafariMediaProvider.hpp"
#include "Kelo/music/SafariMediaSource.hpp"
#include "Kelo/music/SafariTabViews.hpp"
#include "Kelo/music/SystemNowPlayingProvider.hpp"
#include "Kelo/notes/NotesModel.hpp"
#include "Kelo/notes/NotesModule.hpp"
#include "Kelo/platform/ApplicationLauncher.hpp"
#include "Kelo/platform/AudioOutput.hpp"
#include "Kelo/platform/ColorPicking.hpp"
#include "Kelo/platform/DesktopEvents.hpp"
#include "Kelo/platform/DesktopFiles.hpp"
#include "Kelo/platform/DesktopPowerAssertions.hpp"
#include "Kelo/platform/FilePicking.hpp"
#include "Kelo/platform/FreedesktopNotificationCenter.hpp"
#include "Kelo/platform/FullScreenMonitor.hpp"
#include "Kelo/platform/GlobalHotKeys.hpp"
#include "Kelo/platform/KeloLog.hpp"
#include "Kelo/platform/KeyringUnlockWatch.hpp"
#include "Kelo/platform/LauncherEntryWatcher.hpp"
#include "Kelo/platform/LoginItemService.hpp"
#include "Kelo/platform/MissionControlMonitor.hpp"
#include "Kelo/platform/MPRISScriptBackend.hpp"
#include "Kelo/platform/Pasteboard.hpp"
#include "Kelo/platform/PlainTextPaster.hpp"
#include "Kelo/platform/PlayerRaising.hpp"
#include "Kelo/platform/QtScreenSpace.hpp"
#include "Kelo/platform/SecretServiceCursorSessionStore.hpp"
#include "Kelo/platform/SecretServiceKeyStore.hpp"
#include "Kelo/platform/SessionBus.hpp"
#include "Kelo/platform/StatusItem.hpp"
#include "Kelo/platform/SystemLog.hpp"
#include "Kelo/platform/ToolkitTranslations.hpp"
#include "Kelo/pomodoro/EndBellPlayer.hpp"
#include "Kelo/pomodoro/FocusSoundPlayer.hpp"
#include "Kelo/pomodoro/PomodoroModel.hpp"
#include "Kelo/pomodoro/PomodoroModule.hpp"
#include "Kelo/settings/SettingsBackupController.hpp"
#include "Kelo/settings/SettingsView.hpp"
#include "Kelo/shell/KeloScreens.hpp"
#include "Kelo/shell/ScreenIdentity.hpp"
#include "Kelo/shell/ScreenPanelController.hpp"
#include "Kelo/shell/ShellCoordinator.hpp"
#include "Kelo/slack/SlackModel.hpp"
#include "Kelo/slack/SlackModule.hpp"
#include "Kelo/split/SplitScreenController.hpp"
#include "Kelo/support/AppPaths.hpp"
#include "Kelo/support/QtMainExecutor.hpp"
#include "Kelo/support/QtScheduler.hpp"
#include "Kelo/tools/NotificationRouter.hpp"
#include "Kelo/tools/ToolsSettingsModel.hpp"

#include <algorithm>
#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
#include <QUrl>

namespace kelo {

namespace {

// A shortcut's link, to the desktop's default browser: only an http(s)
// address with a host leaves the program.
void openWebLink(const std::string& link) {
    const QUrl url(QString::fromStdString(link), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty()) return;
    QDesktopServices::openUrl(url);
}

}  // namespace

const std::vector<ModuleID>& KeloApplication::builtHeldBackModules() {
    // The one list of held-back modules this build can make.
    static const std::vector<ModuleID> ids{"cafeina", "slack", "cursor", "pomodoro", "agenda"};
    return ids;
}

std::shared_ptr<KeloModule> KeloApplication::makeModule(const ModuleID& id) {
    // Each held-back module gives nullptr when its model was not built, which happens when
    // held-back modules are off.
    if (id == ModuleID("cafeina")) return caffeine_ ? std::make_shared<CaffeineModule>(*caffeine_) : nullptr;
    if (id == ModuleID("slack")) {
        if (!slack_) return nullptr;
        auto module = std::make_shared<SlackModule>(*slack_);
        module->relaunch = AppRelauncher::relaunch;
        return module;
    }
    if (id == ModuleID("cursor")) return cursor_ ? std::make_shared<CursorModule>(*cursor_) : nullptr;
    if (id == ModuleID("pomodoro")) return pomodoro_ ? std::make_shared<PomodoroModule>(*pomodoro_) : nullptr;
    if (id == ModuleID("agenda")) return agenda_ ? std::make_shared<AgendaModule>(*agenda_) : nullptr;
    // The remaining modules are built in every configuration; their models always exist after the
    // constructor.
    if (id == ModuleDescriptors::calculator().id) return CalculatorModule::make(*defaults_);
    if (id == ModuleDescriptors::clipboard().id) return std::make_shared<ClipboardModule>(*clipboard_);
    if (id == ModuleDescriptors::notes().id) return std::make_shared<NotesModule>(*notes_);
    if (id == ModuleDescriptors::music().id) {
        // One model: the island and the module share it.
        auto module = std::make_shared<MusicModule>(music_, *opener_, IslandMusicCompactViews::leading,
                                                    IslandMusicCompactViews::trailing);
        module->safariViews = safariTabViews();
        return module;
    }
    // Home needs the delegate's registry, so it is made only once delegate_ is set; before that
    // this falls through to nullptr.
    if (id == ModuleDescriptors::home().id && delegate_) {
        // The tint is made with the first Home module, and later ones reuse it.
        if (!tint_) tint_ = std::make_unique<HomePlayerTint>(QtMainExecutor::shared());
        HomeServices services{
            shortcutStore(), *tint_,
            [this](QWidget* parent) -> QWidget* { return new HomeAccessibilityCardView(accessibilityCard(), parent); },
            &openWebLink};
        return std::make_shared<HomeModule>(*music_, *clipboard_, delegate_->registry(), std::move(services));
    }
    return nullptr;
}

namespace {

// The screenshot watcher's one-time question, with the folder's full path.
bool askCaptureConsent(const std::string& folderPath) {
    // A modal question; only a click on the accept button counts as consent, so closing it or
    // declining gives false.
    QMessageBox alert;
    alert.setIcon(QMessageBox::Question);
    alert.setText(QString::fromUtf8(CaptureTexts::consentMessage.data(),
                                    static_cast<qsizetype>(CaptureTexts::consentMessage.size())));
    alert.setInformativeText(QString::fromStdString(CaptureTexts::consentInformativeText(folderPath)));
    QPushButton* accept =
        alert.addButton(QString::fromUtf8(CaptureTexts::consentAccept.data()), QMessageBox::AcceptRole);
    alert.addButton(QString::fromUtf8(CaptureTexts::consentDecline.data()), QMessageBox::RejectRole);
    alert.setDefaultButton(accept);
    alert.raise();
    alert.activateWindow();
    alert.exec();
    return alert.clickedButton() == accept;
}

// The capture folder chooser.
std::optional<std::string> chooseCaptureFolder() {
    QFileDialog dialog(nullptr, QString::fromUtf8(CaptureTexts::chooserMessage.data()));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, QString::fromUtf8(CaptureTexts::chooserPrompt.data()));
    // Cancelling or returning no selection gives nullopt; otherwise the first selected path is
    // returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

// Whether the desktop's type database calls a file extension a video.
bool isMovieExtension(const std::string& extension) {
    // Built once and reused across calls.
    static const QMimeDatabase database;
    for (const QMimeType& type :
         database.mimeTypesForFileName(QStringLiteral("x.") + QString::fromStdString(extension))) {
        if (Pasteboard::isVideoType(type.name().toStdString())) return true;
    }
    return false;
}

// Stands in when the caller gives no transport: nothing reaches the network.
class NoNetworkLoader final : public HTTPDataLoading {
public:
    // Every request fails at once with notConnectedToInternet, so lyrics and artwork lookups get
    // an ordinary error.
    Expected<HTTPResponse, URLError> load(const HTTPRequest&, std::stop_token) override {
        return Unexpected{URLError{URLErrorCode::notConnectedToInternet}};
    }
};

}  // namespace

KeloApplication::KeloApplication(KeloApplicationInputs inputs)
    : inputs_(std::move(inputs)),
      // Errors of the settings document reach the journal even before the
      // diagnostics log is connected to it (the document is read first).
      defaults_(std::make_unique<JSONFileDefaults>(inputs_.folders.defaultsFile(), &KeloLog::shared(),
                                                   [](std::string_view category, std::string_view message) {
                                                       SystemLog::shared()->write(category, SystemLog::Level::error,
                                                                                  message);
                                                   })),
      hotKeys_(makeX11GlobalHotKeys()),
      loginItems_(std::make_unique<XDGAutostartLoginItem>(
          inputs_.folders.autostart / XDGAutostartLoginItem::entryName,
          QApplication::applicationFilePath().toStdString(),
          inputs_.runsInstalled ? XDGAutostartLoginItem::Program::installed : XDGAutostartLoginItem::Program::copy)),
      http_(inputs_.http ? inputs_.http : std::make_shared<NoNetworkLoader>()) {
    // The desktop the shell watches: screens, workspaces, wake, full screen, the pointer.
    auto screenReader = ScreenReading::system();
    // Both use the same screen reader.
    screens_ = std::make_unique<KeloScreens>(screenReader);
    identity_ = std::make_unique<ScreenIdentity>(screenReader);
    // Wake comes over the given system bus; without one it is not heard.
    desktopEvents_ = std::make_unique<DesktopEvents>(
        (inputs_.systemBus ? inputs_.systemBus : SessionBus::disconnected())->connection());
    auto frontmost = FrontmostApplication::system();
    // Full-screen and mission-control watching both listen to the one DesktopEvents.
    fullScreen_ = std::make_unique<FullScreenMonitor>(*desktopEvents_, frontmost);
    missionControl_ = std::make_unique<MissionControlMonitor>(*desktopEvents_);
    // Scripts reach the players over the session bus; the backend is made on
    // the queue's worker when the first script comes, so nothing is sent before.
    appleEvents_ = std::make_unique<AppleEventQueue>(
        [bus = inputs_.sessionBus ? inputs_.sessionBus : SessionBus::disconnected()] {
            return std::make_shared<MPRISScriptBackend>(bus->connection(), PlayerDirectory());
        },
        QtMainExecutor::shared(), KeloLog::shared());
    // Window snapping by the notch: its own pointer watch and window-access queue.
    SplitScreenEnvironment split(QtScheduler::shared(), QtMainExecutor::shared(), *defaults_, *desktopEvents_);
    // Reads screens_ when called; it is already built by this point.
    split.usableScreens = [this] { return screens_->usable("split", false); };
    split.isProcessTrusted = SystemPermissions::isProcessTrusted;
    split.accessibilityProbe = SystemPermissions::accessibilityProbe;
    split.pointerMonitor = makeX11GlobalPointerMonitor();
    split.windowAccess = makeX11SplitWindowAccess();
    split_ = std::make_unique<SplitScreenController>(std::move(split));
    // Music needs the settings, the event queue and the frontmost-application reader built above.
    makeMusic(frontmost);
    // The one notes model: its folder is "Notes" in Kelo's data folder unless the user chose one.
    desktopFiles_ = std::make_unique<FreedesktopFiles>(inputs_.sessionBus);
    NotesModel::Environment notes;
    notes.scheduler = &QtScheduler::shared();
    notes.dataDirectory = inputs_.folders.data;
    notes.home = QDir::homePath().toStdString();
    notes.files = desktopFiles_.get();
    notes.log = &KeloLog::shared();
    notes_ = std::make_unique<NotesModel>(*defaults_, std::move(notes));

    // The one clipboard history; the Clipboard module switches it on and off.
    if (inputs_.userDirectories.home.empty()) inputs_.userDirectories = AppPaths::userDirectories();
    ClipboardModel::Environment clipboard;
    clipboard.scheduler = &QtScheduler::shared();
    clipboard.main = &QtMainExecutor::shared();
    clipboard.pasteboard = &Pasteboard::system();
    clipboard.directory = inputs_.folders.data / "Clipboard";
    // A store from the inputs wins; otherwise the Secret Service on the given session bus is used.
    clipboard.keyStore =
        inputs_.makeClipboardKeyStore
            ? inputs_.makeClipboardKeyStore()
            : std::shared_ptr<ClipboardKeyStore>(SecretServiceKeyStore::onSessionBus(inputs_.sessionBus.get()));
    // The keyring is watched only with a session bus.
    if (inputs_.sessionBus) clipboard.keyringWatch = std::make_shared<SecretServiceUnlockWatch>(inputs_.sessionBus);
    // With no frontmost application, the clip gets no source.
    clipboard.frontmostApplication = [frontmost]() -> std::optional<ClipboardSource> {
        const auto app = frontmost->frontmost();
        if (!app) return std::nullopt;
        return ClipboardSource{app->applicationID, app->name};
    };
    clipboard.mayPostKeys = SystemPermissions::isProcessTrusted;
    clipboard.paster = &PlainTextPaster::system();
    clipboard.isMovieExtension = isMovieExtension;
    // The thumbnailer is shared by the callback's copies and lives as long as they do.
    clipboard.readVideo = [videos = std::make_shared<VideoThumbnailer>(VideoThumbnailer::find(), &KeloLog::shared())](
                              const std::string& path, std::int64_t limitBytes) {
        return videos->generate(path, limitBytes);
    };
    clipboard.log = &KeloLog::shared();
    clipboard.capture.home = inputs_.userDirectories.home.string();
    if (inputs_.userDirectories.pictures) clipboard.capture.picturesFolder = inputs_.userDirectories.pictures->string();
    clipboard.capture.desktopFolder = inputs_.userDirectories.desktop.string();
    clipboard.capture.askConsent = askCaptureConsent;
    clipboard.capture.chooseFolder = chooseCaptureFolder;
    // Drag files: the runtime folder, private to the user, else Kelo's cache.
    clipboard.dragDirectory = ClipboardDrag::tempRoot(
        inputs_.folders.runtime ? std::optional<std::string>(inputs_.folders.runtime->string()) : std::nullopt,
        inputs_.folders.cache.string());
    clipboard.colorPicker = ColorPicking::system(inputs_.sessionBus);
    clipboard.showColorSample = [](const std::string& code, const ColorComponents& color) {
        ColorSampleHUD::shared().show(code, color);
    };
    clipboard_ = std::make_unique<ClipboardModel>(*defaults_, std::move(clipboard));

    // The meeting, caffeine and pomodoro settings, read from the settings
    // document now; writes nothing until a real change.
    toolsStore_ = std::make_unique<DefaultsDataStore>(*defaults_);
    tools_ = std::make_unique<ToolsSettingsModel>(*toolsStore_);
    // Each held-back model is built only with the flag; makeModule and the stop steps test for
    // their absence.
    if (inputs_.heldBackModules) makeCaffeine();
    if (inputs_.heldBackModules) makeNotificationCenter();
    if (inputs_.heldBackModules) makeSlack();
    if (inputs_.heldBackModules) makeCursor();
    if (inputs_.heldBackModules) makePomodoro();
    if (inputs_.heldBackModules) makeAgenda();

    AppEnvironment env(*defaults_, KeloLog::shared(), QtMainExecutor::shared(), *hotKeys_, *loginItems_,
                       LoginItem::runningCopy());
    env.makeStatusItem = makeTrayStatusItem;
    env.installSystemLog = [] {
        KeloOSLog::install();
        KeloOSLog::logLaunch();
    };
    env.operatingSystemVersion = KeloOSLog::operatingSystemVersionText();
    env.makeModule = [this](const ModuleID& id) { return makeModule(id); };
    // The available list is set only with held-back modules; otherwise the environment keeps its
    // default.
    if (inputs_.heldBackModules) env.availableModules = KeloModuleAvailability::availableIDs(builtHeldBackModules());
    if (caffeine_) env.toggleCaffeine = [this] { caffeine_->toggle(); };
    // The stop step exists only when at least one of these tools was built, and each step checks
    // its own model.
    if (caffeine_ || cursorLogin_ || pomodoro_ || agenda_) {
        env.stopToolModules = [this] {
            if (caffeine_) caffeine_->shutdown();
            // The focus sound stops at once; no phase-end notification outlives kelo.
            if (pomodoro_) pomodoro_->shutdown();
            // No read or alert of the calendar runs past the loop.
            if (agenda_) agenda_->stop();
            // The login window and its in-memory profile go with kelo.
            if (cursorLogin_) cursorLogin_->closeAndWipe();
        };
    }
    env.stopSystemNowPlaying = [this] { music_->systemNowPlaying().stop(); };
    env.clipboard = clipboard_.get();
    env.stopScreenCapture = [this] { clipboard_->capture().stop(); };
    // The keyring wait is cut first so the synchronous flush does not block on it.
    env.flushClipboardHistory = [this] {
        // Quitting never waits for the keyring's answer.
        clipboard_->interruptKeyring();
        clipboard_->flushSync();
    };
    env.removeDragFiles = [this] { clipboard_->removeDragFiles(); };
    env.commitCurrentNote = [this] { notes_->commitAtQuit(); };
    env.makeSettingsContent = [this] { return makeSettingsView(); };
    env.split = split_.get();
    // The returned alert is kept in welcome_ and deleted by the destructor.
    env.showWelcomeAlert = [this](std::function<void(bool)> done) { welcome_ = WelcomeAlert::show(std::move(done)); };
    env.installMainMenu = KeloMainMenu::install;
    env.scheduleOnMain = [](double seconds, std::function<void()> job) {
        QtScheduler::shared().after(seconds, std::move(job));
    };
    env.applyIcon = AppIconApplier::apply;
    env.activateApp = [] {
        if (QWidget* w = QApplication::activeWindow()) w->raise();
    };
    env.prefetchSigning = [] { SigningInfo::prefetch(); };
    env.startAccessibilityCard = [this] { accessibilityCard().start(); };
    env.accessibilityCardPanelOpened = [this] { accessibilityCard().panelOpened(); };
    env.accessibilityCardPanelClosed = [this] { accessibilityCard().panelClosed(); };
    env.diagnostics = diagnosticsSources();
    env.copyDiagnostics = AppDiagnostics::copyToClipboard;
    // frontmost is captured as a shared pointer, so the coordinator's readers keep it alive.
    env.makeCoordinator = [this, frontmost](ShellPreferencesModel& prefs, ModuleRegistry& registry,
                                            ShellUIState& ui) -> std::unique_ptr<ShellCoordinating> {
        ShellCoordinatorEnvironment shell(QtScheduler::shared(), KeloLog::shared(), *screens_, *identity_,
                                          *desktopEvents_, *fullScreen_, *missionControl_, frontmost,
                                          makeX11GlobalPointerMonitor(), makeX11GlobalPointerMonitor());
        shell.mouseLocation = [] { return QtScreenSpace::current().toScreenSpace(QPointF(QCursor::pos())); };
        // Holds ui and registry by reference, so controllers may be made only while both live.
        shell.makeController = [&ui, &registry](const std::string& key, IslandActivityModel* model) {
            return std::make_unique<ScreenPanelController>(key, ui, registry, model, QtScheduler::shared(),
                                                           [] { return false; });
        };
        // Reads delegate_ when the coordinator is built, so this may run only after the delegate
        // is set.
        shell.installToggleShortcut = [shortcut = &delegate_->globalShortcut()](std::function<void()> onTrigger) {
            shortcut->install(std::move(onTrigger));
        };
        shell.felpoAssetsAvailable = [] { return KeloFelpoAssets::isAvailable(); };
        shell.reduceMotion = [] { return false; };
        // Our panels are unmanaged windows: they take the keyboard themselves.
        shell.activateSelf = [] {};
        return std::make_unique<ShellCoordinator>(prefs, registry, ui, std::move(shell));
    };
    env.makeIsland = [this](ModuleRegistry& registry) {
        // Tool islands that were not built pass null, and meetings come only from an agenda model.
        island_ = std::make_unique<IslandActivityModel>(*music_, pomodoroIsland_.get(), caffeineIsland_.get(),
                                                        agenda_ ? &agenda_->meetings() : nullptr, registry);
        return island_.get();
    };

    // Built last, so every model and callback it may call already exists.
    delegate_ = std::make_unique<AppDelegate>(std::move(env));
}

KeloApplication::~KeloApplication() {
    // Removes the notification router only when one was installed.
    if (notifications_) NotificationRouter::install(nullptr, QtMainExecutor::shared());
    // The delegate's coordinator refers to the desktop services: it goes first
    // (with the settings window), then the backup over its models.
    delegate_.reset();
    // welcome_ is a raw pointer from WelcomeAlert::show; deleting null does nothing.
    delete welcome_;
    backup_.reset();
    // Stops a feedback send under way; nothing is reported for it.
    feedback_.reset();
    // Nothing may stay held past the program (the stop steps did it when the loop ended).
    if (caffeine_) caffeine_->shutdown();
    if (pomodoro_) pomodoro_->shutdown();
    slack_.reset();
    launcherEntries_.reset();
    cursorLogin_.reset();
    // The hook is cleared so no late pasteboard write reaches diagnostics once the models go.
    AppDiagnostics::onOwnPasteboardWrite = nullptr;
    clipboard_.reset();
    // The card model goes after the clipboard, while the settings and split controller it refers
    // to still exist.
    accessibilityCard_.reset();
    // The settings are written last, after every model that writes them has been torn down.
    defaults_->synchronize();
}

Defaults& KeloApplication::defaults() {
    return *defaults_;
}

AppDiagnostics::Sources KeloApplication::diagnosticsSources() {
    AppDiagnostics::Sources s;
    s.appVersion = AppDiagnostics::appVersionText;
    s.operatingSystem = KeloOSLog::operatingSystemVersionText;
    s.architecture = AppDiagnostics::architectureText;
    s.accessibilityTrusted = SystemPermissions::isProcessTrusted;
    s.signingSummary = [] { return SigningInfo::cached(); };
    s.prefetchSigning = [] { SigningInfo::prefetch(); };
    s.bundlePath = AppIdentity::bundlePath;
    s.bundleID = AppIdentity::bundleID;
    s.homeDirectory = [] { return QDir::homePath().toStdString(); };
    s.logLines = [] { return KeloLog::shared().lines(); };
    s.recentErrors = [] { return KeloLog::shared().errors(); };
    // The delegate owns the login item; the report is built only while it lives.
    s.loginItemStatus = [this] { return delegate_->loginItem().status(); };
    s.loginItemForInstall = [this] { return inputs_.runsInstalled; };
    s.automationStatus = [this](const std::string& bundleID) { return appleEvents_->cachedStatus(bundleID); };
    s.mascotAssetsLoadable = []() -> std::optional<bool> { return KeloFelpoAssets::isAvailable(); };
    s.systemNowPlayingReportLines = [this](const std::string& operatingSystem) {
        const SafariMediaSource& safari = music_->sources().safari();
        // Safari counts as playing only when the source is enabled and at least one of its sources
        // plays.
        const bool safariPlays = safari.isEnabled() && std::any_of(safari.sources().begin(), safari.sources().end(),
                                                                   [](const MediaSource& s) { return s.isPlaying(); });
        return music_->systemNowPlaying().reportLines(operatingSystem, safariPlays);
    };
    s.safariSection = [this] { return music_->sources().safari().diagnosticSection(); };
    s.splitLines = [this] { return split_->diagnosticLines(); };
    s.notificationStatus = [] { return NotificationRouter::lastKnownStatus(); };
    return s;
}

void KeloApplication::makeMusic(const std::shared_ptr<FrontmostApplication>& frontmost) {
    // Without a given bus, events and raising use a disconnected one.
    const std::shared_ptr<SessionBus> bus = inputs_.sessionBus ? inputs_.sessionBus : SessionBus::disconnected();
    playerEvents_ = std::make_unique<SessionPlayerEvents>(*bus, PlayerDirectory());

    MusicEnvironment env(*defaults_, QtScheduler::shared(), KeloLog::shared(), *appleEvents_, *playerEvents_);
    // The adapter reads the players of the bus Kelo was given, and only then.
    AdapterSearch search = inputs_.adapterSearch;
    std::vector<std::pair<std::string, std::string>> adapterEnvironment;
    // The adapter is told the given bus's address; without a bus, its search keeps only the home
    // entry.
    if (inputs_.sessionBus) {
        adapterEnvironment.emplace_back("DBUS_SESSION_BUS_ADDRESS", inputs_.sessionBus->address());
    } else {
        search = AdapterSearch{std::nullopt, std::nullopt, search.home};
    }
    // The system reader is allowed only when a session bus was given.
    env.systemReaderAllowed = inputs_.sessionBus != nullptr;
    env.systemNowPlaying = std::make_unique<SystemNowPlayingProvider>(
        *defaults_, std::make_unique<ProcessAdapterRunner>(search.home, std::move(adapterEnvironment)),
        QtScheduler::shared(), QtMainExecutor::shared(), KeloLog::shared(),
        SystemNowPlayingProvider::Options{search, BuildInfo::version});
    std::optional<std::filesystem::path> artworkCache;
    // Artwork is cached on disk only when a cache folder is known.
    if (!inputs_.folders.cache.empty()) artworkCache = inputs_.folders.cache / "artwork";
    env.artwork = std::make_unique<ArtworkService>(*http_, std::move(artworkCache), QtMainExecutor::shared());
    // Safari never runs on this desktop: the source takes its "Safari fechado" paths.
    env.safari = std::make_unique<SafariMediaProvider>(
        *defaults_, *appleEvents_, *playerEvents_, QtScheduler::shared(), KeloLog::shared(),
        SafariMediaProvider::Options{QGuiApplication::desktopFileName().toStdString(), ""});
    // The lyrics service starts its worker at the first lookup.
    env.lookupLyrics = [this](TrackQuery query, bool ignoreCache, std::function<void(LyricsLookupResult)> done) {
        return lyricsService().lookup(std::move(query), ignoreCache, std::move(done));
    };
    env.lyricsHost = std::string(lrclibHost);
    // Only where a pane can be opened: without one the model and its views offer no button for it.
    if (SystemPermissions::canOpenPrivacyPanes()) {
        env.openPrivacyPane = [](std::string_view anchor) { SystemPermissions::openPrivacyPane(anchor); };
    }
    env.safariCards.bundleID = QGuiApplication::desktopFileName().toStdString();
    env.safariCards.openPrivacyPane = env.openPrivacyPane;
    env.safariCards.copyText = [](const std::string& text) {
        const std::int64_t count = Pasteboard::system().writeText(text);
        // Tells diagnostics about the program's own write, with the count returned by the
        // pasteboard.
        if (AppDiagnostics::onOwnPasteboardWrite) AppDiagnostics::onOwnPasteboardWrite(count);
    };
    music_ = std::make_shared<MusicModel>(std::move(env));

    playerRaiser_ = std::make_unique<MPRISPlayerRaiser>(bus->connection(), PlayerDirectory());
    launcher_ = std::make_unique<DetachedApplicationLauncher>();
    MusicAppOpenerEnvironment opener{
        *playerRaiser_,
        frontmost,
        *launcher_,
        *appleEvents_,
        KeloLog::shared(),
        PlayerDirectory(),
        inputs_.applicationDirectories,
        inputs_.executableDirectories,
        [events = playerEvents_.get()](const std::string& id) { return events->isRunning(id); },
        [] { return QApplication::activeWindow() != nullptr; }};
    opener_ = std::make_unique<MusicAppOpener>(std::move(opener));
}

std::shared_ptr<CursorSessionStore> KeloApplication::makeCursorSessionStore() const {
    // A store from the inputs wins; otherwise the Secret Service on the given session bus is used.
    if (inputs_.makeCursorSessionStore) return inputs_.makeCursorSessionStore();
    return SecretServiceCursorSessionStore::onSessionBus(inputs_.sessionBus.get());
}

LyricsService& KeloApplication::lyricsService() {
    // Built on the first lookup; the client uses the same transport, so without one every attempt
    // fails offline.
    if (!lyrics_) {
        auto base = URL::parse("https://" + std::string(lrclibHost));
        LRCLIBConfiguration config =
            LRCLIBConfiguration::standard(std::move(*base), BuildInfo::version, BuildInfo::projectAddress);
        std::shared_ptr<HTTPDataLoading> http = http_;
        // Every failed attempt leaves one "letras" line in the diagnostics log.
        auto client = std::make_unique<LRCLIBClient>(
            std::move(http), config, LRCLIBClient::defaultSleep, LRCLIBClient::defaultJitter, systemUptime,
            [](const LyricsRetryEvent& event) { KeloLog::shared().log("letras", event.logText()); });
        std::optional<LyricsDiskCache> disk;
        // The disk cache exists only when a cache folder is known.
        if (!inputs_.folders.cache.empty()) disk.emplace(inputs_.folders.cache / "lyrics");
        lyrics_ = std::make_unique<LyricsService>(std::move(client), 200, config.retryPolicy, std::move(disk),
                                                  QtMainExecutor::shared());
    }
    return *lyrics_;
}

HomeAccessibilityModel& KeloApplication::accessibilityCard() {
    // Built on first use by the start step, the panel callbacks or a Home card view; the split
    // controller is its access checker.
    if (!accessibilityCard_) {
        accessibilityCard_ = std::make_unique<HomeAccessibilityModel>(HomeAccessibilityModel::Dependencies{
            *split_,
            *defaults_,
            KeloLog::shared(),
            systemUptime,
            [] { return SigningInfo::cachedClass(); },
            [] { SigningInfo::prefetch(); },
        });
    }
    return *accessibilityCard_;
}

void KeloApplication::launchSoon() {
    AppDelegate* delegate = delegate_.get();
    // Quitting tells the delegate before the loop ends; the connection is tied to the delegate's
    // lifetime.
    QObject::connect(qApp, &QApplication::aboutToQuit, delegate, [delegate] { delegate->applicationWillTerminate(); });
    // Runs on a later turn of the event loop; the guard skips it if the delegate is already gone.
    QtScheduler::shared().after(0, [delegate = QPointer<AppDelegate>(delegate)] {
        if (delegate) delegate->applicationDidFinishLaunching();
    });
    // The toolkit's own texts (file panels, text fields' menus) in Portuguese,
    // read from disk once the island is up rather than before it.
    QtScheduler::shared().after(0.5, [] {
        // A missing translation only logs a notice; the toolkit's texts stay in English.
        if (!installToolkitTranslations()) {
            keloAppLog.notice("tradução do Qt (qtbase_pt_BR) não encontrada: os painéis de arquivos e os menus dos "
                              "campos de texto ficam em inglês");
        }
    });
}

}  // namespace kelo
