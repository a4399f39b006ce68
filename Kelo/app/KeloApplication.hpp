#pragma once

#include "core/nowplaying/AdapterLocation.hpp"
#include "Kelo/app/AppDelegate.hpp"
#include "Kelo/support/AppPaths.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace kelo {

class AgendaModel;
class AppleEventQueue;
class AudioOutput;
class EndBellPlayer;
class FocusSoundPlayer;
class IslandPomodoroSource;
class PomodoroModel;
class CaffeineModel;
class LauncherEntryWatcher;
class SlackModel;
class DefaultsDataStore;
class DesktopPowerAssertions;
class IslandCaffeineSource;
class ToolsSettingsModel;
class ApplicationLaunching;
class ClipboardKeyStore;
class ClipboardModel;
class CursorSessionStore;
class CursorModel;
class CursorLoginFlow;
class MusicAppOpener;
class PlayerEvents;
class PlayerRaising;
class DefaultsDataStore;
class DesktopEvents;
class FilePicking;
class FreedesktopFiles;
class FrontmostApplication;
class FullScreenMonitor;
class GlobalHotKeys;
class HTTPDataLoading;
class HomeAccessibilityModel;
class HomePlayerTint;
class KeloShortcutStore;
class IslandActivityModel;
class JSONFileDefaults;
class KeloScreens;
class LyricsService;
class MissionControlMonitor;
class MusicModel;
class NotesModel;
class ScreenIdentity;
class SessionBus;
class SettingsBackupController;
class SplitScreenController;
class ToolsSettingsModel;
struct SettingsPages;
class KeloFeedbackSender;
struct FeedbackPageServices;
struct GeneralPageServices;
class GlobalShortcutRecording;
class XDGAutostartLoginItem;
class FreedesktopNotificationCenter;
class ICalendarStore;
class UserNotificationCenter;

// What the program is given by its caller. `main` fills it from the user's
// session (AppPaths::userFolders and the session bus); end-to-end tests give
// private folders and no bus, so nothing they run reaches the user's files or
// session. Another outside service the program needs joins as a member here.
struct KeloApplicationInputs {
    // The three every caller gives; the rest start empty and are set by name.
    KeloApplicationInputs(AppFolders folders, std::shared_ptr<SessionBus> sessionBus,
                          std::shared_ptr<HTTPDataLoading> http)
        : folders(std::move(folders)),
          sessionBus(std::move(sessionBus)),
          http(std::move(http)) {}

    // Every file Kelo writes lies in these folders: the settings document, the
    // login item's autostart entry, and later the user's data and caches.
    AppFolders folders;
    // None: what would talk over the session bus stays off.
    std::shared_ptr<SessionBus> sessionBus;
    // The HTTP transport of the outside services (the lyrics service): `main`
    // passes CurlHTTPLoader, end-to-end tests one that refuses every request.
    // None: every request fails at once and nothing reaches the network.
    std::shared_ptr<HTTPDataLoading> http;
    // Makes the keyring that keeps the clipboard history's key. None: the
    // Secret Service on `sessionBus` (without a bus: no keyring, and the
    // history stays in memory, "SÓ na memória (…)").
    std::function<std::shared_ptr<ClipboardKeyStore>()> makeClipboardKeyStore = {};
    // Makes the keyring that keeps the Cursor reader's session. None: the
    // Secret Service on `sessionBus` (without a bus: no keyring, and no
    // session is ever found).
    std::function<std::shared_ptr<CursorSessionStore>()> makeCursorSessionStore = {};
    // The user's home, pictures and desktop folders (where screenshots are
    // looked for). Empty: this user's, read when the program is made.
    UserDirectories userDirectories = {};
    // Where the now-playing adapter is looked for (`main`: beside the
    // executable, or the developer's override). Without a session bus the
    // adapter is never looked for: it would find no players of this session.
    AdapterSearch adapterSearch;
    // Whether this copy runs from an install (`main`: its launcher entry lies
    // where the install puts it). An installed Kelo's login item starts the
    // installed program with its launcher entry; otherwise (a build folder)
    // it starts this copy.
    bool runsInstalled = false;
    // The desktop's "applications" folders and $PATH, where a player that is
    // not running is found to be started from the cover. Empty: none is started.
    std::vector<std::filesystem::path> applicationDirectories;
    std::vector<std::filesystem::path> executableDirectories;
    // The system bus (logind's wake signal and idle inhibitor): `main` gives
    // the machine's, tests a private bus standing for it. None: nothing asks it.
    std::shared_ptr<SessionBus> systemBus;
    // `kelo --held-back-modules`: the held-back modules that are built
    // register too. Off: nothing of theirs is made, grabbed or asked.
    bool heldBackModules = false;
};

// The whole program on this desktop: the platform services, the delegate and
// everything they are built from. `main` makes one; end-to-end tests make one
// in their own process on a test X server. Needs a QApplication.
class KeloApplication {
public:
    explicit KeloApplication(KeloApplicationInputs inputs);
    // Stops the delegate, then writes what is pending of the settings.
    ~KeloApplication();

    // Runs the launch sequence in the next turn of the event loop and the stop
    // sequence when the application is about to quit.
    void launchSoon();
    AppDelegate& delegate() { return *delegate_; }
    const KeloApplicationInputs& inputs() const { return inputs_; }
    // The settings, kept in `folders.defaultsFile()`.
    Defaults& defaults();
    // The one lyrics service, made at the first call (its worker starts then):
    // the lyrics service's https address, Kelo's User-Agent, its disk cache in
    // `folders.cache` / "lyrics" (none without a cache folder). Nothing is
    // requested before a lookup. Main thread.
    LyricsService& lyricsService();

    // The one clipboard history.
    ClipboardModel& clipboard() { return *clipboard_; }
    // The Cursor reader's session keyring, made at each call from the inputs;
    // only the held-back Cursor module asks for it.
    std::shared_ptr<CursorSessionStore> makeCursorSessionStore() const;

    // The held-back modules this build makes (`kelo --held-back-modules` registers them).
    static const std::vector<ModuleID>& builtHeldBackModules();
    // The module a tab id makes: the built ones, and a placeholder tab for the rest.
    std::shared_ptr<KeloModule> makeModule(const ModuleID& id);
    NotesModel& notesModel() { return *notes_; }
    // The one music model, shared with the Music module.
    MusicModel& musicModel() { return *music_; }
    MusicAppOpener& musicAppOpener() { return *opener_; }
    // The tool modules' settings (meetings, caffeine, pomodoro): one owner.
    ToolsSettingsModel& tools() { return *tools_; }
    // Keep-awake; only under `kelo --held-back-modules`, else null.
    CaffeineModel* caffeine() { return caffeine_.get(); }
    // The focus timer; only under `kelo --held-back-modules`, else null.
    PomodoroModel* pomodoro() { return pomodoro_.get(); }
    // The desktop's notifications; only under the switch once Agenda or
    // Pomodoro is built, else null. NotificationRouter routes its clicks.
    UserNotificationCenter* notificationCenter();
    // The Cursor reader and its login, under the switch; null otherwise.
    CursorModel* cursor() { return cursor_.get(); }
    CursorLoginFlow* cursorLogin() { return cursorLogin_.get(); }
    // The Agenda over the chosen calendar, under the switch; null otherwise.
    AgendaModel* agenda() { return agenda_.get(); }
    // The user's link shortcuts; null until the Home module or the Atalhos page is made.
    KeloShortcutStore* shortcuts() { return shortcuts_.get(); }
    // The settings backup; null until the settings window is first opened.
    SettingsBackupController* settingsBackup() { return backup_.get(); }

private:
    // What the diagnostics report reads: each subsystem adds its answer here.
    AppDiagnostics::Sources diagnosticsSources();
    // The music model over the session's players and the program's services, and the cover opener.
    void makeMusic(const std::shared_ptr<FrontmostApplication>& frontmost);
    // Keep-awake over the desktop's inhibitors (only under the switch).
    void makeCaffeine();
    // The focus timer over the desktop's sound server (only under the switch).
    void makePomodoro();
    // The notification center over the session bus, handed to the router once.
    void makeNotificationCenter();
    // The Slack counter over the session bus's launcher counters (only under the switch).
    void makeSlack();
    void makeCursor();
    // The calendar the user chooses and the Agenda model over it (only under the switch).
    void makeAgenda();
    // The Home tab's accessibility card, made when the launch starts it.
    HomeAccessibilityModel& accessibilityCard();
    // The settings window's content over the delegate's models, and its pages.
    QWidget* makeSettingsView();
    SettingsPages settingsPages();
    // The one store of the user's link shortcuts, made at the first call.
    KeloShortcutStore& shortcutStore();
    // The feedback page's versions and sender (made at the first visit when
    // the build has a usable address).
    FeedbackPageServices feedbackServices();
    // The General page's services; the shortcut recording is made at the first call.
    GeneralPageServices generalServices();

    KeloApplicationInputs inputs_;
    std::unique_ptr<JSONFileDefaults> defaults_;
    std::unique_ptr<GlobalHotKeys> hotKeys_;
    std::unique_ptr<XDGAutostartLoginItem> loginItems_;
    std::unique_ptr<KeloScreens> screens_;
    std::unique_ptr<ScreenIdentity> identity_;
    std::unique_ptr<DesktopEvents> desktopEvents_;
    std::unique_ptr<FullScreenMonitor> fullScreen_;
    std::unique_ptr<MissionControlMonitor> missionControl_;
    // Window snapping by the notch; the Home card asks it for the window access.
    std::unique_ptr<SplitScreenController> split_;
    // Before the music model, which sends its scripts through it.
    std::unique_ptr<AppleEventQueue> appleEvents_;
    // Before the music model, its caller.
    std::unique_ptr<LyricsService> lyrics_;
    // The transport of the outside services: the given one, or one that refuses.
    std::shared_ptr<HTTPDataLoading> http_;
    // The players on the session bus, heard by the music model and the opener.
    std::unique_ptr<PlayerEvents> playerEvents_;
    std::unique_ptr<PlayerRaising> playerRaiser_;
    std::unique_ptr<ApplicationLaunching> launcher_;
    std::unique_ptr<MusicAppOpener> opener_;
    std::shared_ptr<MusicModel> music_;
    std::unique_ptr<ClipboardModel> clipboard_;
    // The Trash and the file manager the notes use, over the given session bus.
    std::unique_ptr<FreedesktopFiles> desktopFiles_;
    std::unique_ptr<NotesModel> notes_;
    std::unique_ptr<DefaultsDataStore> toolsStore_;
    std::unique_ptr<ToolsSettingsModel> tools_;
    // Under the switch: the power provider, the model (it outlives the
    // delegate, whose module refers to it) and the island's view of it.
    std::unique_ptr<DesktopPowerAssertions> power_;
    std::unique_ptr<CaffeineModel> caffeine_;
    std::unique_ptr<IslandCaffeineSource> caffeineIsland_;
    std::unique_ptr<FreedesktopNotificationCenter> notifications_;
    // Under the switch: the sound output, the players over it, the timer (it
    // outlives the delegate, whose module refers to it) and the island's view of it.
    std::unique_ptr<AudioOutput> audio_;
    std::unique_ptr<FocusSoundPlayer> focusSounds_;
    std::unique_ptr<EndBellPlayer> endBell_;
    std::unique_ptr<PomodoroModel> pomodoro_;
    std::unique_ptr<IslandPomodoroSource> pomodoroIsland_;
    // Under the switch: the counters' watcher outlives the Slack model, which
    // outlives the delegate's module.
    std::unique_ptr<LauncherEntryWatcher> launcherEntries_;
    std::unique_ptr<SlackModel> slack_;
    // Under the switch: the Cursor reader and its login window (which goes first).
    std::unique_ptr<CursorModel> cursor_;
    std::unique_ptr<CursorLoginFlow> cursorLogin_;
    // Under the switch: the calendar outlives the Agenda model reading it,
    // which outlives the island and the module that show its meetings.
    std::unique_ptr<ICalendarStore> calendar_;
    std::unique_ptr<AgendaModel> agenda_;
    std::unique_ptr<IslandActivityModel> island_;
    std::unique_ptr<HomeAccessibilityModel> accessibilityCard_;
    // The Home tab's shortcuts and player tint, made with the Home module.
    std::unique_ptr<KeloShortcutStore> shortcuts_;
    std::unique_ptr<HomePlayerTint> tint_;
    // Posts the feedback form; stays null in a build without an address.
    std::shared_ptr<KeloFeedbackSender> feedback_;
    bool feedbackAddressChecked_ = false;
    // The recorders' way to the global shortcuts, over the delegate's GlobalShortcut.
    std::unique_ptr<GlobalShortcutRecording> shortcutRecording_;
    std::unique_ptr<AppDelegate> delegate_;
    // The first-run welcome, parentless; closed with the application if still up.
    QPointer<QWidget> welcome_;
    // Made with the settings window, over the delegate's models; it goes first.
    std::unique_ptr<FilePicking> filePicking_;
    QPointer<QWidget> settingsView_;
    std::unique_ptr<SettingsBackupController> backup_;
};

}  // namespace kelo
