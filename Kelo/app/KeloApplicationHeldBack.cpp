// The held-back modules' models and the desktop services only they use, made
// under `kelo --held-back-modules`.
#include "core/app/DesktopEntryLookup.hpp"
#include "core/cursor/CursorSessionStore.hpp"
#include "Kelo/agenda/AgendaModel.hpp"
#include "Kelo/app/AppDelegate.hpp"
#include "Kelo/app/AppDiagnostics.hpp"
#include "Kelo/app/AppSigningProbe.hpp"
#include "Kelo/app/KeloApplication.hpp"
#include "Kelo/caffeine/CaffeineModel.hpp"
#include "Kelo/cursor/CursorLoginFlow.hpp"
#include "Kelo/cursor/CursorLoginWindowController.hpp"
#include "Kelo/cursor/CursorModel.hpp"
#include "Kelo/island/IslandFeatureSources.hpp"
#include "Kelo/platform/DesktopPowerAssertions.hpp"
#include "Kelo/platform/FreedesktopNotificationCenter.hpp"
#include "Kelo/platform/ICalendarStore.hpp"
#include "Kelo/platform/KeloLog.hpp"
#include "Kelo/platform/LauncherEntryWatcher.hpp"
#include "Kelo/platform/PulseAudioOutput.hpp"
#include "Kelo/platform/SessionBus.hpp"
#include "Kelo/pomodoro/EndBellPlayer.hpp"
#include "Kelo/pomodoro/FocusSoundPlayer.hpp"
#include "Kelo/pomodoro/PomodoroModel.hpp"
#include "Kelo/slack/SlackModel.hpp"
#include "Kelo/support/QtMainExecutor.hpp"
#include "Kelo/support/QtScheduler.hpp"
#include "Kelo/tools/NotificationRouter.hpp"
#include "Kelo/tools/ToolsSettingsModel.hpp"

#include <algorithm>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QSvgRenderer>
#include <QUrl>

namespace kelo {

namespace {

// The island's caffeine segment reads the model.
class CaffeineIslandSource final : public IslandCaffeineSource {
public:
    // Keeps a reference, so the model must outlive this source, and relays the model's changed
    // signal as the island's changed; with this as context, the relay stops when the source is
    // destroyed.
    explicit CaffeineIslandSource(CaffeineModel& model) : model_(model) {
        QObject::connect(&model_, &CaffeineModel::changed, this, &IslandCaffeineSource::changed);
    }
    // Reads the model on each call; nothing is cached here.
    bool isOn() const override { return model_.isOn(); }

private:
    CaffeineModel& model_;
};

// The island's pomodoro segment reads the model.
class PomodoroIslandSource final : public IslandPomodoroSource {
public:
    // Same pattern as the caffeine source: a reference to the model and its changed signal
    // relayed, ending with this source.
    explicit PomodoroIslandSource(PomodoroModel& model) : model_(model) {
        QObject::connect(&model_, &PomodoroModel::changed, this, &IslandPomodoroSource::changed);
    }
    // Any state but idle counts as active, so a paused timer is active and isPaused tells the two
    // apart.
    bool isActive() const override { return model_.runState() != PomodoroRunState::idle; }
    bool isPaused() const override { return model_.runState() == PomodoroRunState::paused; }
    bool isFocusPhase() const override { return model_.phase() == PomodoroPhase::focus; }
    std::string clockText() const override { return model_.clockText(); }

private:
    PomodoroModel& model_;
};

// Chooses a calendar: "Escolher" takes the .ics file selected, or else the
// folder shown (a sync tool's folder of .ics files).
class CalendarChooser final : public QFileDialog {
public:
    // Qt's own dialog is used so the label text and the accept override apply; Directory mode lets
    // the folder shown be accepted, while the filter names .ics files.
    CalendarChooser() : QFileDialog(nullptr, QStringLiteral("Escolha a agenda (um arquivo .ics ou uma pasta)")) {
        setOption(QFileDialog::DontUseNativeDialog);
        setFileMode(QFileDialog::Directory);
        setNameFilter(QStringLiteral("Agendas (*.ics)"));
        setLabelText(QFileDialog::Accept, QStringLiteral("Escolher"));
    }

    // A selected existing file closes the dialog through QDialog::accept, bypassing QFileDialog's
    // directory-mode handling; a folder or an empty selection goes through QFileDialog::accept as
    // usual.
    void accept() override {
        const QStringList chosen = selectedFiles();
        if (!chosen.isEmpty() && QFileInfo(chosen.front()).isFile()) {
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }
};

std::optional<std::string> chooseCalendar() {
    CalendarChooser dialog;
    // Cancel, or an accept with nothing selected, yields nullopt; otherwise the first selected
    // path is returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

}  // namespace

// Null when makeNotificationCenter returned early or has not run.
UserNotificationCenter* KeloApplication::notificationCenter() {
    return notifications_.get();
}

// Builds the center only when the agenda or pomodoro is among the held-back modules built;
// otherwise notifications_ stays null and no router is installed.
void KeloApplication::makeNotificationCenter() {
    const auto& built = builtHeldBackModules();
    const bool needed = std::any_of(built.begin(), built.end(), [](const ModuleID& id) {
        return id == ModuleID("agenda") || id == ModuleID("pomodoro");
    });
    if (!needed) return;
    // No icon theme holds Kelo's picture: the notification carries it.
    QImage icon(64, 64, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    QSvgRenderer(QStringLiteral(":/icons/AppIcon.svg")).render(&painter);
    painter.end();
    // Without a session bus in the inputs, a disconnected bus still gives connection() an object
    // to call.
    const std::shared_ptr<SessionBus> bus = inputs_.sessionBus ? inputs_.sessionBus : SessionBus::disconnected();
    notifications_ = std::make_unique<FreedesktopNotificationCenter>(FreedesktopNotificationCenter::Environment{
        bus->connection(), QtScheduler::shared(), currentDate, KeloLog::shared(), QtMainExecutor::shared(), icon,
        desktopEvents_.get()});
    NotificationRouter::install(notifications_.get(), QtMainExecutor::shared());
}

// power_ is made first because the caffeine model's environment takes it by reference, and the
// island source is made last, over the finished model.
void KeloApplication::makeCaffeine() {
    power_ = std::make_unique<DesktopPowerAssertions>(
        DesktopPowerAssertions::Connections{inputs_.sessionBus, inputs_.systemBus, true});
    caffeine_ = std::make_unique<CaffeineModel>(CaffeineModel::Environment{
        *tools_, *power_, currentDate, QtScheduler::shared(), KeloLog::shared(), desktopEvents_.get()});
    caffeineIsland_ = std::make_unique<CaffeineIslandSource>(*caffeine_);
    // The status item's caffeine inputs; the presenter exists once the launch set it up.
    caffeine_->onStateChanged = [this](bool on, const std::optional<std::string>& text) {
        // Before the launch has set up the delegate or its presenter, the update is dropped.
        StatusBarPresenter* presenter = delegate_ ? delegate_->statusPresenter() : nullptr;
        if (!presenter) return;
        presenter->caffeineOn = on;
        presenter->caffeineText = text;
        presenter->render();
    };
}

void KeloApplication::makeSlack() {
    // The watcher is made first: the environment's lambdas hold a raw pointer to it, so
    // launcherEntries_ must stay alive as long as the model can call them.
    launcherEntries_ = std::make_unique<LauncherEntryWatcher>(inputs_.sessionBus, KeloLog::shared());
    SlackModelEnvironment env(QtMainExecutor::shared(), QtScheduler::shared(), KeloLog::shared());
    LauncherEntryWatcher* watcher = launcherEntries_.get();
    env.trusted = [watcher] { return watcher->isConnected(); };
    env.setListening = [watcher](bool on) { watcher->setActive(on); };
    env.isSlackRunning = [] { return SlackModel::isSlackRunning(); };
    // The folders and the locale name (such as "pt_BR") are copied when the lambda is made, so a
    // later locale change is not seen.
    env.inspect = [watcher, folders = inputs_.applicationDirectories,
                   locale = QLocale().name().toStdString()](bool running) {
        // One reading of the launcher entries feeds both the probe and the inspection, with app
        // names resolved through desktop entries for the locale.
        const LauncherEntryReading reading = watcher->read();
        const auto names = [&folders, &locale](const std::string& id) {
            return DesktopEntryLookup::findName(id, folders, locale);
        };
        return SlackInspection{SlackAXInspector::probe(reading), SlackAXInspector::inspect(reading, running, names)};
    };
    env.context = AppIdentity::context;
    env.copyToClipboard = AppDiagnostics::copyToClipboard;
    // Slack's desktop entry, started as a cover click starts a player; nothing without one.
    env.openSlack = [this] {
        // The .deb's, Flathub's and the snap's entries.
        const std::vector<std::string> ids{"slack", "com.slack.Slack", "slack_slack"};
        // Searches both the application and the executable directories for any of these entry ids.
        const auto launch =
            DesktopEntryLookup::findLaunch(ids, inputs_.applicationDirectories, inputs_.executableDirectories);
        if (!launch) {
            // Only an "unusable" entry is logged; any other Missing kind returns silently.
            if (launch.error().first == DesktopEntryLookup::Missing::unusable) {
                KeloLog::shared().log("slack", "abrir o Slack: " + launch.error().second);
            }
            return;
        }
        // A failed start is logged as an error; nothing is retried.
        const auto started = launcher_->launch(launch->program, launch->arguments);
        if (!started) KeloLog::shared().error("slack", "abrir o Slack falhou: " + started.error());
    };
    // The environment, callbacks included, is moved into the model.
    slack_ = std::make_unique<SlackModel>(std::move(env));
}

void KeloApplication::makeCursor() {
    CursorModel::Environment env;
    env.defaults = defaults_.get();
    env.sessions = makeCursorSessionStore();
    env.http = http_;
    env.scheduler = &QtScheduler::shared();
    env.main = &QtMainExecutor::shared();
    env.log = &KeloLog::shared();
    // A copy is kept before env is moved, so the model and the login flow share one session store.
    std::shared_ptr<CursorSessionStore> sessions = env.sessions;
    cursor_ = std::make_unique<CursorModel>(std::move(env));
    // The login program lies beside kelo in a build, in the helper folder in an install.
    std::vector<std::string> folders;
    // The build folder is listed before the install folder when both are known.
    if (inputs_.adapterSearch.executableDirectory) folders.push_back(*inputs_.adapterSearch.executableDirectory);
    if (inputs_.adapterSearch.installedDirectory) folders.push_back(*inputs_.adapterSearch.installedDirectory);
    CursorLoginWindowController::Program program;
    // An empty executable path stands for a login program that was not found.
    program.executable = CursorLoginWindowController::findProgram(folders).value_or(std::string());
    cursorLogin_ = std::make_unique<CursorLoginFlow>(*cursor_, std::move(sessions), std::move(program),
                                                     QtMainExecutor::shared(), KeloLog::shared());
    // The tab's "Abrir Ajustes": the settings window on the reader's page.
    cursor_->onOpenSettings = [this] {
        // Nothing opens before the delegate exists.
        if (!delegate_) return;
        delegate_->settingsNavigation().setTab(SettingsTab::advanced);
        delegate_->openSettings();
    };
}

void KeloApplication::makePomodoro() {
    // libpulse connects at the first sound, never on the launch path.
    audio_ = std::make_unique<PulseAudioOutput>(QtMainExecutor::shared());
    focusSounds_ = std::make_unique<FocusSoundPlayer>(
        FocusSoundPlayer::Environment{*audio_, QtScheduler::shared(), KeloLog::shared(), std::nullopt});
    endBell_ = std::make_unique<EndBellPlayer>(
        EndBellPlayer::Environment{*audio_, KeloLog::shared(), std::nullopt, std::nullopt, nullptr});
    pomodoro_ = std::make_unique<PomodoroModel>(PomodoroModel::Environment{*tools_, *focusSounds_, *endBell_,
                                                                           currentDate, QtScheduler::shared(),
                                                                           KeloLog::shared(), desktopEvents_.get()});
    pomodoroIsland_ = std::make_unique<PomodoroIslandSource>(*pomodoro_);
    // The status item's pomodoro text; the presenter exists once the launch set it up.
    pomodoro_->onMenuTextChanged = [this](const std::optional<std::string>& text) {
        StatusBarPresenter* presenter = delegate_ ? delegate_->statusPresenter() : nullptr;
        // Unlike the caffeine and meeting texts, an unchanged pomodoro text skips the render.
        if (!presenter || presenter->pomodoroText == text) return;
        presenter->pomodoroText = text;
        presenter->render();
    };
}

void KeloApplication::makeAgenda() {
    // Before the agenda queue's first read: libical's error mode is not thread-safe.
    ICalendarReader::prepareLibrary();
    // chooseCalendar is passed as a function, so the store opens the dialog only when it asks for
    // a calendar.
    calendar_ = std::make_unique<ICalendarStore>(
        ICalendarStore::Environment{*defaults_, QtMainExecutor::shared(), &KeloLog::shared(), chooseCalendar});
    AgendaModel::Environment env{
        *calendar_, *tools_, QtScheduler::shared(), QtMainExecutor::shared(), currentDate, KeloLog::shared(), {}, {}};
    // The result of openUrl is ignored: a link that fails to open is not reported.
    env.openLink = [](const std::string& url) { QDesktopServices::openUrl(QUrl(QString::fromStdString(url))); };
    agenda_ = std::make_unique<AgendaModel>(std::move(env));
    // The status item's meeting text; the presenter exists once the launch set it up.
    agenda_->meetings().onMenuTextChanged = [this](const std::optional<std::string>& text) {
        // Before the presenter exists, the meeting text is dropped.
        StatusBarPresenter* presenter = delegate_ ? delegate_->statusPresenter() : nullptr;
        if (!presenter) return;
        presenter->meetingText = text;
        presenter->render();
    };
}

}  // namespace kelo
