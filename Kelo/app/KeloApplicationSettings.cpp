// The settings window's content: its pages, each made by its factory over
// what only the composition root has, and the backup controller.
#include "core/settings/KeloFeedbackSender.hpp"
#include "Kelo/agenda/AgendaSettingsSection.hpp"
#include "Kelo/app/AppDelegate.hpp"
#include "Kelo/app/AppDiagnostics.hpp"
#include "Kelo/app/AppIconApplier.hpp"
#include "Kelo/app/AppRelauncher.hpp"
#include "Kelo/app/BuildInfo.hpp"
#include "Kelo/app/GlobalShortcutRecording.hpp"
#include "Kelo/app/KeloApplication.hpp"
#include "Kelo/app/KeloOSLog.hpp"
#include "Kelo/app/KeloUpdater.hpp"
#include "Kelo/app/SystemPermissions.hpp"
#include "Kelo/caffeine/CaffeineModel.hpp"
#include "Kelo/caffeine/CaffeineSettingsSection.hpp"
#include "Kelo/clipboard/ClipboardModel.hpp"
#include "Kelo/clipboard/ClipboardSettingsView.hpp"
#include "Kelo/cursor/CursorSettingsSection.hpp"
#include "Kelo/home/KeloShortcutStore.hpp"
#include "Kelo/island/KeloFelpoAssets.hpp"
#include "Kelo/kit/KeloSettingsPage.hpp"
#include "Kelo/music/MusicModel.hpp"
#include "Kelo/notes/NotesModel.hpp"
#include "Kelo/notes/NotesSettingsCards.hpp"
#include "Kelo/platform/DesktopEvents.hpp"
#include "Kelo/platform/DesktopFiles.hpp"
#include "Kelo/platform/FilePicking.hpp"
#include "Kelo/platform/KeloLog.hpp"
#include "Kelo/platform/LoginItemService.hpp"
#include "Kelo/pomodoro/PomodoroSettingsSection.hpp"
#include "Kelo/settings/DebugSettingsView.hpp"
#include "Kelo/platform/ScreenReading.hpp"
#include "Kelo/settings/FeedbackSettingsSection.hpp"
#include "Kelo/settings/GeneralSettingsView.hpp"
#include "Kelo/settings/ModulesSettingsView.hpp"
#include "Kelo/settings/MusicSettingsView.hpp"
#include "Kelo/settings/PermissionGuideView.hpp"
#include "Kelo/settings/SettingsBackupController.hpp"
#include "Kelo/settings/SettingsView.hpp"
#include "Kelo/settings/ShortcutsSettingsView.hpp"
#include "Kelo/split/SplitScreenController.hpp"
#include "Kelo/support/QtMainExecutor.hpp"
#include "Kelo/support/QtScheduler.hpp"
#include "Kelo/tools/ToolsSettingsModel.hpp"

namespace kelo {

namespace {

// The guide's buttons in the running program: relaunch, the diagnostics copy,
// and no panes on Linux.
PermissionGuideView::Actions permissionGuideActions() {
    // openAddress is a no-op, and canOpenPanes comes from SystemPermissions, so the guide can tell
    // whether its pane buttons can work.
    PermissionGuideView::Actions actions;
    actions.restart = &AppRelauncher::relaunch;
    actions.copy = [](const std::string& command) { AppDiagnostics::copyToClipboard(command); };
    actions.openPane = [](const std::string& anchor) { SystemPermissions::openPrivacyPane(anchor); };
    actions.openAddress = [](const std::string&) {};  // no settings addresses here
    actions.canOpenPanes = SystemPermissions::canOpenPrivacyPanes();
    return actions;
}

}  // namespace

// Builds factories, not widgets: each one runs when its tab is opened. Every tab listed by
// settingsTabs first gets an empty page; the tabs below then replace theirs.
SettingsPages KeloApplication::settingsPages() {
    SettingsPages pages;
    // One factory per tab. A page that needs what only this folder has gets
    // it in its own services value, filled here.
    for (const SettingsTabInfo& tab : settingsTabs()) {
        // The tab value is copied into the lambda, since the loop's reference does not outlive the
        // loop.
        pages.tabs[tab.tab] = [tab = tab.tab](const SettingsPageContext&) -> QWidget* {
            return SettingsView::emptyPage(tab);
        };
    }
    pages.tabs[SettingsTab::general] = [this](const SettingsPageContext& context) -> QWidget* {
        // backup_ is made in makeSettingsView before settingsPages runs, so it is set when the
        // pages come from there; delegate_ must be set by the time the factory runs.
        GeneralPageInputs inputs{delegate_->prefsModel(), split_.get(), desktopEvents_.get(), ScreenReading::system(),
                                 backup_.get()};
        return GeneralSettingsView::makePage(context, std::move(inputs), generalServices());
    };
    pages.tabs[SettingsTab::modules] = [this](const SettingsPageContext&) -> QWidget* {
        return ModulesSettingsView::makePage(delegate_->registry());
    };
    pages.tabs[SettingsTab::music] = [this](const SettingsPageContext&) -> QWidget* {
        return MusicSettingsView::makePage(*music_);
    };
    pages.tabs[SettingsTab::shortcuts] = [this](const SettingsPageContext&) -> QWidget* {
        return ShortcutsSettingsView::makePage(shortcutStore());
    };
    pages.tabs[SettingsTab::clipboard] = [this](const SettingsPageContext&) -> QWidget* {
        // Made lazily and shared with generalServices: whichever runs first makes it.
        if (!shortcutRecording_) {
            shortcutRecording_ = std::make_unique<GlobalShortcutRecording>(delegate_->globalShortcut(), *defaults_);
        }
        ClipboardSettingsServices services;
        services.files = desktopFiles_.get();
        services.shortcuts = shortcutRecording_.get();
        // The clipboard folder may not know the notes: their cards end its page.
        return ClipboardSettingsView::makePage(*clipboard_, std::move(services), new NotesSettingsCards(*notes_));
    };
    pages.tabs[SettingsTab::feedback] = [this](const SettingsPageContext& context) -> QWidget* {
        return FeedbackSettingsSection::makePage(context, feedbackServices());
    };
    // Listed only while a tool module with settings there is registered.
    if (caffeine_ || pomodoro_ || agenda_) {
        pages.tabs[SettingsTab::extras] = [this](const SettingsPageContext&) -> QWidget* {
            KeloSettingsPage* page = SettingsView::emptyPage(SettingsTab::extras);
            if (caffeine_) page->add(new CaffeineSettingsSection(*tools_, page->body()));
            if (pomodoro_) page->add(new PomodoroSettingsSection(*tools_, page->body()));
            if (agenda_) page->add(new AgendaSettingsSection(*agenda_, *tools_, page->body()));
            return page;
        };
    }
    // "Ajustes > Avançado", the page the Cursor tab's texts name.
    if (cursor_) {
        pages.tabs[SettingsTab::advanced] = [this](const SettingsPageContext&) -> QWidget* {
            KeloSettingsPage* page = SettingsView::emptyPage(SettingsTab::advanced);
            page->add(new CursorSettingsSection(*cursor_, *cursorLogin_, page->body()));
            return page;
        };
    }
    pages.debug = [this](const SettingsPageContext&) -> QWidget* {
        ShellCoordinating* coordinator = delegate_->coordinator();
        // Without a coordinator or a split controller, the debug page is an empty page.
        if (!coordinator || !split_) return new KeloSettingsPage;
        DebugPageServices services;
        // Yields an empty string once the delegate is gone.
        services.copyDiagnostics = [this] { return delegate_ ? delegate_->copyDiagnosticsReport() : std::string(); };
        services.permissionGuide = permissionGuideActions();
        // The full no-permission note appears only when the app runs with the held-back modules.
        services.permissionGuide.fullNoPermissionNote = inputs_.heldBackModules;
        services.osVersion = KeloOSLog::operatingSystemVersionText();
        return DebugSettingsView::makePage(delegate_->prefsModel(), *music_, *clipboard_, *coordinator, *split_,
                                           QtScheduler::shared(), std::move(services));
    };
    return pages;
}

GeneralPageServices KeloApplication::generalServices() {
    GeneralPageServices services;
    // These lambdas capture this and reach delegate_ and defaults_ when called, so both must be
    // set by then.
    services.setLoginEnabled = [this](bool on) { return delegate_->loginItem().setEnabled(on); };
    services.openLoginItemsFolder = [this] {
        // No-op when no desktop file service exists.
        if (desktopFiles_) desktopFiles_->openFolder(inputs_.folders.autostart);
    };
    services.loadAppIcon = [this] { return AppIconChoice::load(*defaults_); };
    services.saveAppIcon = [this](KeloAppIconChoice choice) { AppIconChoice::save(choice, *defaults_); };
    services.applyAppIcon = &AppIconApplier::apply;
    services.version = BuildInfo::version;
    services.build = BuildInfo::build;
    services.makeUpdateRow = [] { return new KeloUpdateCheckRow(KeloUpdater::shared()); };
    services.mascotAvailable = &KeloFelpoAssets::isAvailable;
    // Shared with the clipboard page's factory; only the first of the two makes it.
    if (!shortcutRecording_) {
        shortcutRecording_ = std::make_unique<GlobalShortcutRecording>(delegate_->globalShortcut(), *defaults_);
    }
    services.shortcuts = shortcutRecording_.get();
    return services;
}

FeedbackPageServices KeloApplication::feedbackServices() {
    // Only the address this build was made with: nothing at run time can send the form elsewhere.
    if (!feedbackAddressChecked_) {
        feedbackAddressChecked_ = true;
        feedback_ =
            KeloFeedbackSender::make(BuildInfo::feedbackAddress, http_, QtMainExecutor::shared(), KeloLog::shared());
    }
    FeedbackPageServices services;
    services.sender = feedback_;
    services.contact = BuildInfo::feedbackContact;
    // Dereferencing reads the first character: an empty build string leaves the field unset;
    // version "" gives no appVersion.
    if (*BuildInfo::version) services.appVersion = BuildInfo::version;
    if (*BuildInfo::build) services.appBuild = BuildInfo::build;
    services.systemVersion = KeloFeedback::systemVersion(KeloOSLog::operatingSystemVersionText());
    return services;
}

// Builds the settings window: its state callbacks, the backup controller once, then the view with
// the pages from settingsPages. settingsView_ is set only after construction, so any dialog parent
// asked for before then is null.
QWidget* KeloApplication::makeSettingsView() {
    SettingsViewServices services;
    services.state.loginStatus = [this] { return delegate_->loginItem().status(); };
    services.state.shortcutAdvice = [this] { return delegate_->globalShortcut().adviceMessages(); };
    services.watchLoginItem = [this](QObject* context, std::function<void()> onChange) {
        QObject::connect(&delegate_->loginItem(), &LoginItem::didChange, context, std::move(onChange));
    };
    services.permissionGuide = permissionGuideActions();
    // Made on the first call only; later views reuse the same controller and file picker.
    if (!backup_) {
        // Dialogs sit over the settings window, which comes to the front first.
        filePicking_ =
            makeQtFilePicking([this]() -> QWidget* { return settingsView_ ? settingsView_->window() : nullptr; });
        SettingsBackupController::Services backup{*defaults_, *filePicking_, KeloLog::shared(),
                                                  [this](const std::string& name) {
                                                      // A restored shortcut is grabbed again by name, and
                                                      // only while the delegate exists.
                                                      if (delegate_) delegate_->globalShortcut().regrab(name);
                                                  }};
        backup_ = std::make_unique<SettingsBackupController>(delegate_->registry(), delegate_->prefsModel(),
                                                             *clipboard_, *notes_, *tools_, std::move(backup));
    }
    services.permissionGuide.fullNoPermissionNote = inputs_.heldBackModules;
    // Only the held-back build lists the calendar and notification entries in the permission
    // guide.
    if (inputs_.heldBackModules) services.permissionGuide.heldBackEntries = {"calendar", "notifications"};
    auto* view = new SettingsView(delegate_->prefsModel(), delegate_->settingsNavigation(), QtScheduler::shared(),
                                  std::move(services), settingsPages());
    settingsView_ = view;
    return view;
}

KeloShortcutStore& KeloApplication::shortcutStore() {
    // Home and the Atalhos page share one list: whichever comes first makes it.
    if (!shortcuts_) shortcuts_ = std::make_unique<KeloShortcutStore>(*defaults_, &KeloLog::shared());
    return *shortcuts_;
}

}  // namespace kelo
