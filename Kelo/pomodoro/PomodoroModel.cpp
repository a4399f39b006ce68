/*
 * Mirrors a PomodoroEngine's state into published fields and drives the engine with a scheduled
 * tick while it runs. It also keeps the focus sound, the end bell and one pending phase-end
 * notification in line with the engine. Each user action changes the engine first, then starts or
 * stops the tick and the notification, then refresh() publishes any change and syncSound() decides
 * between play and stop. Tick jobs carry a token, so stopping the timer makes queued jobs do
 * nothing. Every deferred callback holds a QPointer and does nothing once the model is gone.
 */
#include "Kelo/pomodoro/PomodoroModel.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/pomodoro/FocusSoundCatalog.hpp"
#include "core/pomodoro/FocusSoundPolicy.hpp"
#include "core/pomodoro/PomodoroNotificationText.hpp"
#include "core/support/Scheduler.hpp"
#include "core/text/NumberText.hpp"
#include "Kelo/platform/DesktopEvents.hpp"
#include "Kelo/platform/UserNotificationCenter.hpp"
#include "Kelo/pomodoro/EndBellPlayer.hpp"
#include "Kelo/pomodoro/FocusSoundPlayer.hpp"
#include "Kelo/tools/NotificationRouter.hpp"
#include "Kelo/tools/ToolsSettingsModel.hpp"

#include <algorithm>
#include <cmath>
#include <QPointer>

namespace kelo {

namespace {

// Progress steps smaller than this do not repaint the ring.
constexpr double progressThreshold = 0.0005;

const char* yesNo(bool value) {
    return value ? "sim" : "não";
}

}  // namespace

// The clock, counter and progress fields are seeded from the engine, while phase, run state and
// counts keep their defaults until the first refresh. Assigning onPomodoroChanged replaces any
// handler set earlier.
PomodoroModel::PomodoroModel(Environment environment, QObject* parent)
    : QObject(parent),
      env_(std::move(environment)),
      engine_(env_.tools.pomodoro(), env_.now),
      notificationStatus_(NotificationRouter::notCheckedLabel) {
    clockText_ = engine_.clock();
    counterText_ = engine_.counterText();
    progress_ = engine_.progress();
    // The Extras page and a settings import reach a running timer.
    env_.tools.onPomodoroChanged = [self = QPointer<PomodoroModel>(this)](const PomodoroSettings&) {
        if (self) self->settingsChanged();
    };
}

void PomodoroModel::refresh() {
    bool changedAny = false;
    // A field is written, and counted as a change, only when the new value differs, so refresh()
    // emits changed() only when something moved.
    const auto assign = [&changedAny](auto& field, auto value) {
        if (field == value) return;
        field = std::move(value);
        changedAny = true;
    };
    assign(clockText_, engine_.clock());
    assign(phase_, engine_.phase());
    assign(runState_, engine_.state());
    assign(counterText_, engine_.counterText());
    assign(focusIndex_, engine_.focusIndex());
    assign(completedCount_, engine_.completedFocusCount());
    // progress_ keeps the last published value, so small steps add up. With 0.0003 per tick, the
    // first tick's gap is under the 0.0005 threshold and is skipped, and the second tick's gap of
    // 0.0006 is published.
    if (const double progress = engine_.progress(); std::abs(progress - progress_) > progressThreshold) {
        progress_ = progress;
        changedAny = true;
    }
    if (changedAny) emit changed();
    std::optional<std::string> menuText;
    if (env_.tools.pomodoro().showCounterInMenuBar && moduleEnabled_) menuText = engine_.menuBarText();
    // Called on every refresh, even with no change. The text is none when the counter setting is
    // off or the module is off.
    if (onMenuTextChanged) onMenuTextChanged(menuText);
}

void PomodoroModel::setModuleActive(bool active) {
    moduleEnabled_ = active;
    // Activating only refreshes the notification status. The engine and the sound wait for a user
    // action.
    if (active) {
        refreshNotificationStatus();
        return;
    }
    // Switching off resets the engine, drops the manual sound, the tick and the notification, and
    // silences the sound at once. The final refresh then publishes the reset state, with no menu
    // text, because moduleEnabled_ is already false.
    engine_.reset();
    if (manualSoundOn_) {
        manualSoundOn_ = false;
        emit changed();
    }
    stopTimer();
    cancelPhaseEndNotification();
    env_.sounds.stop(false);
    refresh();
}

// Unlike deactivation, this neither resets the engine nor publishes anything.
void PomodoroModel::shutdown() {
    stopTimer();
    cancelPhaseEndNotification();
    env_.sounds.stop(false);
}

void PomodoroModel::startOrPause() {
    // While the module is off, the button does nothing.
    if (!moduleEnabled_) return;
    if (engine_.isRunning()) {
        engine_.pause();
        stopTimer();
        cancelPhaseEndNotification();
        env_.log.log(logCategory, "pausado");
    } else {
        engine_.start();
        startTimer();
        // A start checks notification authorization before scheduling, and can ask the user for
        // it. A pause withdraws the notice instead.
        prepareNotifications();
        env_.log.log(logCategory, "iniciado (" + toString(engine_.phase()) + ")");
    }
    refresh();
    syncSound();
}

void PomodoroModel::resetTimer() {
    engine_.reset();
    stopTimer();
    cancelPhaseEndNotification();
    refresh();
    syncSound();
    env_.log.log(logCategory, "reiniciado");
}

void PomodoroModel::skipPhase() {
    engine_.skip();
    // After the skip the engine may or may not be running. A running engine gets a tick and a
    // fresh notice for the new phase, which replaces any earlier one.
    if (engine_.isRunning()) {
        startTimer();
        scheduleNotification();
    } else {
        stopTimer();
        cancelPhaseEndNotification();
    }
    refresh();
    syncSound();
}

void PomodoroModel::chooseSound(const std::optional<std::string>& id) {
    // Only this field changes in a copy of the current settings, and the whole struct is written
    // back. Nothing here calls the player directly.
    PomodoroSettings settings = env_.tools.pomodoro();
    settings.focusSoundID = id;
    env_.tools.setPomodoro(settings);
}

void PomodoroModel::setVolume(double volume) {
    PomodoroSettings settings = env_.tools.pomodoro();
    settings.soundVolume = volume;
    env_.tools.setPomodoro(settings);
}

void PomodoroModel::toggleManualSound() {
    manualSoundOn_ = !manualSoundOn_;
    emit changed();
    syncSound();
}

// The engine takes the new settings before refresh publishes their effect and syncSound plays,
// stops or changes the volume.
void PomodoroModel::settingsChanged() {
    engine_.apply(env_.tools.pomodoro());
    refresh();
    syncSound();
}

void PomodoroModel::startTimer() {
    // A second start while a token exists would otherwise start a second tick chain.
    if (timerToken_) return;
    timerToken_ = ++nextToken_;
    scheduleTick(*timerToken_);
    // The wake connection is made once, and only when desktop events were given.
    if (!wakeConnection_ && env_.desktopEvents) {
        wakeConnection_ = connect(env_.desktopEvents, &DesktopEvents::didWake, this, &PomodoroModel::wakeStep);
    }
}

// Each job schedules the next one. The token is checked before the step, and again after it,
// because tickStep can reach handlePhaseEnd and stop the timer. After a stop and a restart, the
// old chain sees a new token and ends, so only one chain ticks.
void PomodoroModel::scheduleTick(std::uint64_t token) {
    env_.scheduler.after(tickInterval, [self = QPointer<PomodoroModel>(this), token] {
        if (!self || self->timerToken_ != token) return;
        self->tickStep();
        // The step may have stopped the tick.
        if (self && self->timerToken_ == token) self->scheduleTick(token);
    });
}

void PomodoroModel::stopTimer() {
    // Dropping the token makes any already queued tick job return without doing anything.
    timerToken_.reset();
    if (wakeConnection_) disconnect(wakeConnection_);
    wakeConnection_ = {};
}

void PomodoroModel::tickStep() {
    if (const auto event = engine_.tick()) handlePhaseEnd(event->ended, event->next, event->autoStarted);
    refresh();
}

void PomodoroModel::wakeStep() {
    // After a sleep the engine catches up on the elapsed time, and the sound stream is rebuilt if
    // it stopped meanwhile.
    tickStep();
    env_.sounds.restartIfNeeded();
}

void PomodoroModel::handlePhaseEnd(PomodoroPhase ended, PomodoroPhase next, bool autoStarted) {
    env_.log.log(logCategory, "fase terminou: " + toString(ended) + " -> " + toString(next));
    const PomodoroSettings& s = env_.tools.pomodoro();
    // The bell uses the same volume setting as the focus sound.
    if (s.endSoundEnabled) env_.bell.play(s.soundVolume);
    // An auto-started phase gets a notice for its own end. Otherwise the engine waits, so the tick
    // stops.
    if (autoStarted) {
        scheduleNotification();
    } else {
        stopTimer();
    }
    syncSound();
}

void PomodoroModel::setNotificationState(const std::string& status, bool allowed) {
    // allowed is always stored, but changed() is emitted only when the status text differs.
    notificationsAllowed_ = allowed;
    if (status == notificationStatus_) return;
    notificationStatus_ = status;
    emit changed();
}

void PomodoroModel::refreshNotificationStatus() {
    NotificationRouter::authorizationStatus(
        [self = QPointer<PomodoroModel>(this)](const std::string& status, bool allowed) {
            if (self) self->setNotificationState(status, allowed);
        });
}

void PomodoroModel::prepareNotifications() {
    if (!env_.tools.pomodoro().notifyOnPhaseEnd) return;
    NotificationRouter::authorizationStatus(
        [self = QPointer<PomodoroModel>(this)](const std::string& status, bool allowed) {
            if (!self) return;
            self->setNotificationState(status, allowed);
            // Only the not-asked status leads to a request. A granted answer schedules the notice
            // at once, and any other denied status leaves nothing scheduled.
            if (status == notAskedLabel) {
                NotificationRouter::requestAuthorization([self](bool granted) {
                    if (!self) return;
                    self->setNotificationState(granted ? "autorizado" : "negado", granted);
                    if (granted) self->scheduleNotification();
                });
            } else if (allowed) {
                self->scheduleNotification();
            }
        });
}

void PomodoroModel::scheduleNotification() {
    const PomodoroSettings& s = env_.tools.pomodoro();
    const std::optional<Date> end = engine_.phaseEndDate();
    // Nothing is scheduled without the notification center, without permission, with the setting
    // off, or with no end date from the engine.
    if (!NotificationRouter::isAvailable() || !notificationsAllowed_ || !s.notifyOnPhaseEnd || !end) return;
    UserNotificationCenter* center = NotificationRouter::center();
    // The notice announces the end of the running phase.
    const auto texts = PomodoroNotificationText::make(engine_.phase(), engine_.upcomingPhase(), s);
    UserNotificationRequest request;
    request.identifier = notificationIdentifier;
    request.title = texts.title;
    request.body = texts.body;
    request.category = notificationCategory;
    // The trigger is never under one second, so an end 0.4 s away, or already past, fires after 1
    // s.
    request.trigger = std::max(1.0, secondsBetween(env_.now(), *end));
    // At most one pending.
    center->removePending({notificationIdentifier});
    // Removing first and then adding keeps at most one notice pending. A scheduling error is
    // logged only if the model still exists.
    center->add(std::move(request), [self = QPointer<PomodoroModel>(this)](const std::optional<std::string>& error) {
        if (self && error) self->env_.log.error(logCategory, "não agendou a notificação: " + *error);
    });
}

void PomodoroModel::cancelPhaseEndNotification() {
    if (!NotificationRouter::isAvailable()) return;
    UserNotificationCenter* center = NotificationRouter::center();
    // The delivered notice is removed too, so a stale phase-end banner does not stay on screen.
    center->removePending({notificationIdentifier});
    center->removeDelivered({notificationIdentifier});
}

void PomodoroModel::syncSound() {
    const PomodoroSettings& s = env_.tools.pomodoro();
    if (moduleEnabled_ && FocusSoundPolicy::shouldPlay(s, engine_.state(), engine_.phase(), manualSoundOn_)) {
        // A chosen id that is not in the catalog falls through to the stop below.
        if (const auto sound = FocusSoundCatalog::sound(s.focusSoundID)) {
            env_.sounds.play(*sound, s.soundVolume);
            return;
        }
    }
    // The stop fades out. The notice is cleared only when no sound is chosen, so a failure notice
    // for a chosen sound stays visible while the timer is paused.
    env_.sounds.stop(true);
    if (!s.focusSoundID) env_.sounds.clearNotice();
}

std::string PomodoroModel::completedText(std::int64_t count) {
    // Only 1 takes the singular form, and 0 reads "0 focos concluídos".
    if (count == 1) return "1 foco concluído nesta sessão";
    return text::formatInteger(count) + " focos concluídos nesta sessão";
}

std::string PomodoroModel::diagnosticText() const {
    const PomodoroSettings& s = env_.tools.pomodoro();
    // floor truncates instead of rounding, so a volume of 0.579 shows as 57%.
    const auto volumePercent = static_cast<std::int64_t>(std::floor(s.soundVolume * 100));
    std::string text = "estado " + toString(runState_) + ", fase " + toString(phase_) + " (" + counterText_ + ")";
    text += "; focos concluídos na sessão: " + text::formatInteger(completedCount_);
    text += "; durações " + text::formatInteger(s.focusMinutes) + "/" + text::formatInteger(s.shortBreakMinutes) + "/" +
            text::formatInteger(s.longBreakMinutes) + " min, ciclo de " + text::formatInteger(s.cyclesBeforeLongBreak);
    text += std::string("; início automático: ") + yesNo(s.autoStartNext);
    text += "; som de foco: " + s.focusSoundID.value_or("nenhum") + " (" + env_.sounds.diagnosticText() + "), volume " +
            text::formatInteger(volumePercent) + "%";
    text += std::string("; som de fim: ") + yesNo(s.endSoundEnabled);
    text += std::string("; contador na barra de menus: ") + yesNo(s.showCounterInMenuBar);
    text += std::string("; notificações: ") + (s.notifyOnPhaseEnd ? "ligadas" : "desligadas") +
            ", sistema: " + notificationStatus_;
    return text;
}

}  // namespace kelo
