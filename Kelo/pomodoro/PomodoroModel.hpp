#pragma once

#include "core/pomodoro/PomodoroEngine.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <QMetaObject>
#include <QObject>
#include <string>

namespace kelo {

class DesktopEvents;
class DiagnosticsLog;
class EndBellPlayer;
class FocusSoundPlayer;
class Scheduler;
class ToolsSettingsModel;

// The focus timer behind the Pomodoro tab, the island's segment and the
// status item: drives the engine once a second (and on wake) while it runs,
// plays the focus sound and the phase-end bell, and keeps one notification
// pending for the end of the running phase. It takes the tool settings'
// onPomodoroChanged, so a settings change reaches a running timer. Main
// thread. The owner switches it off (setModuleActive(false)) before letting go.
class PomodoroModel final : public QObject {
    Q_OBJECT
public:
    static constexpr double tickInterval = 1.0;
    static constexpr const char* notificationIdentifier = "kelo.pomodoro.phase-end";
    static constexpr const char* notificationCategory = "kelo.pomodoro.category";
    static constexpr const char* logCategory = "pomodoro";
    // The status a desktop reports before it ever asked the user.
    static constexpr const char* notAskedLabel = "ainda não perguntado";

    struct Environment {
        ToolsSettingsModel& tools;
        FocusSoundPlayer& sounds;
        EndBellPlayer& bell;
        DateClock now;
        Scheduler& scheduler;
        DiagnosticsLog& log;
        // Its didWake runs the tick step; none: wake is not heard.
        DesktopEvents* desktopEvents = nullptr;
    };

    explicit PomodoroModel(Environment environment, QObject* parent = nullptr);

    const std::string& clockText() const { return clockText_; }
    PomodoroPhase phase() const { return phase_; }
    PomodoroRunState runState() const { return runState_; }
    double progress() const { return progress_; }
    const std::string& counterText() const { return counterText_; }
    std::int64_t focusIndex() const { return focusIndex_; }
    std::int64_t completedCount() const { return completedCount_; }
    const std::string& notificationStatus() const { return notificationStatus_; }
    bool notificationsAllowed() const { return notificationsAllowed_; }
    bool manualSoundOn() const { return manualSoundOn_; }
    bool moduleEnabled() const { return moduleEnabled_; }
    FocusSoundPlayer& sounds() { return env_.sounds; }
    ToolsSettingsModel& tools() { return env_.tools; }
    const PomodoroEngine& engine() const { return engine_; }
    bool timerRunning() const { return timerToken_.has_value(); }
    bool observesWake() const { return static_cast<bool>(wakeConnection_); }

    void setModuleActive(bool active);
    void startOrPause();
    void resetTimer();
    void skipPhase();
    void refresh();
    // None chooses silence.
    void chooseSound(const std::optional<std::string>& id);
    void setVolume(double volume);
    // The speaker button: the sound on or off by hand, whatever the timer does.
    void toggleManualSound();
    // The tool settings changed (the Extras page, an import): a running timer follows.
    void settingsChanged();
    std::string diagnosticText() const;
    // The quit path: silent at once, nothing left pending.
    void shutdown();

    // "1 foco concluído nesta sessão", "2 focos concluídos nesta sessão".
    static std::string completedText(std::int64_t count);

    // Receives the menu-bar text (none for no text) after every refresh; set by the owner.
    std::function<void(const std::optional<std::string>&)> onMenuTextChanged;

signals:
    // A published value changed.
    void changed();

private:
    void startTimer();
    void stopTimer();
    void scheduleTick(std::uint64_t token);
    void tickStep();
    void wakeStep();
    void prepareNotifications();
    void refreshNotificationStatus();
    void scheduleNotification();
    void cancelPhaseEndNotification();
    void syncSound();
    void handlePhaseEnd(PomodoroPhase ended, PomodoroPhase next, bool autoStarted);
    void setNotificationState(const std::string& status, bool allowed);

    Environment env_;
    PomodoroEngine engine_;
    std::string clockText_;
    PomodoroPhase phase_ = PomodoroPhase::focus;
    PomodoroRunState runState_ = PomodoroRunState::idle;
    double progress_ = 0;
    std::string counterText_;
    std::int64_t focusIndex_ = 1;
    std::int64_t completedCount_ = 0;
    std::string notificationStatus_;
    bool manualSoundOn_ = false;
    bool moduleEnabled_ = false;
    bool notificationsAllowed_ = false;
    // The running tick's token; a job of an older token does nothing.
    std::optional<std::uint64_t> timerToken_;
    std::uint64_t nextToken_ = 0;
    QMetaObject::Connection wakeConnection_;
};

}  // namespace kelo
