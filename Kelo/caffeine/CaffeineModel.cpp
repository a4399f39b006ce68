/*
 * Keep-awake model over a CaffeineController: turnOn, toggle and the module switch change the
 * controller, and every path ends in refresh(), which copies its state, emits changed() on a
 * difference and always calls onStateChanged. While on, a self-rescheduling tick (and the desktop
 * wake signal) calls tickStep so an expired period turns off. A token ties each scheduled tick to
 * one timer run, so stopping the timer makes pending ticks do nothing.
 */
#include "Kelo/caffeine/CaffeineModel.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/platform/DesktopEvents.hpp"
#include "Kelo/tools/ToolsSettingsModel.hpp"

#include <QPointer>

namespace kelo {

namespace {
constexpr const char* caffeineLogCategory = "cafeina";
}

CaffeineModel::CaffeineModel(Environment environment, QObject* parent)
    : QObject(parent),
      env_(std::move(environment)),
      controller_(env_.provider, env_.now),
      statusText_(controller_.statusText()) {}

// Emits changed() only when on/off or the status text moved, but calls onStateChanged every time
// so the menu-bar text can count down while the state is unchanged.
void CaffeineModel::refresh() {
    bool changedAny = false;
    const bool on = controller_.isOn();
    if (on != isOn_) {
        isOn_ = on;
        changedAny = true;
    }
    if (std::string text = controller_.statusText(); text != statusText_) {
        statusText_ = std::move(text);
        changedAny = true;
    }
    if (changedAny) emit changed();
    std::optional<std::string> menuText;
    // The menu text is set only while on and with showRemainingInMenuBar; otherwise nullopt tells
    // the owner to show none.
    if (isOn_ && env_.tools.caffeine().showRemainingInMenuBar) menuText = controller_.menuBarText();
    if (onStateChanged) onStateChanged(isOn_, menuText);
}

void CaffeineModel::turnOn(CaffeineDuration duration) {
    const CaffeineMode mode = env_.tools.caffeine().mode;
    std::string error;
    // On failure the timer is not started and the message is logged as an error; on success the
    // error text becomes empty, which clears a previous failure.
    if (const auto failure = controller_.turnOn(duration, mode)) {
        error = failure->message();
        env_.log.error(caffeineLogCategory, error);
    } else {
        startTimer();
        env_.log.log(caffeineLogCategory, "ligada (modo " + toString(mode) + ", " + label(duration) + ")");
    }
    // changed() fires here for the error alone, before refresh() may fire it again for on/off and
    // status.
    if (error != errorMessage_) {
        errorMessage_ = std::move(error);
        emit changed();
    }
    refresh();
}

void CaffeineModel::toggle() {
    // A disabled module ignores the shortcut and only logs it; refresh is not called.
    if (!moduleEnabled_) {
        env_.log.log(caffeineLogCategory, "atalho ignorado: módulo desligado");
        return;
    }
    if (!isOn_) {
        turnOn(env_.tools.caffeine().duration);
        return;
    }
    turnOffAndStop();
    refresh();
}

void CaffeineModel::turnOffAndStop() {
    const bool wasOn = controller_.isOn();
    controller_.turnOff();
    stopTimer();
    if (wasOn) env_.log.log(caffeineLogCategory, "desligada");
}

void CaffeineModel::setDuration(CaffeineDuration duration) {
    CaffeineSettings settings = env_.tools.caffeine();
    settings.duration = duration;
    env_.tools.setCaffeine(settings);
    // Re-running turnOn while on applies the new length at once; when off only the setting is
    // saved.
    if (controller_.isOn()) turnOn(duration);
}

void CaffeineModel::startTimer() {
    // Already running: a second call must not add a second tick chain.
    if (timerToken_) return;
    timerToken_ = ++nextToken_;
    scheduleTick(*timerToken_);
    if (!wakeConnection_ && env_.desktopEvents) {
        // The wake signal calls tickStep at once, so time spent asleep is settled on waking rather
        // than at the next tick.
        wakeConnection_ = connect(env_.desktopEvents, &DesktopEvents::didWake, this, &CaffeineModel::tickStep);
    }
}

void CaffeineModel::scheduleTick(std::uint64_t token) {
    // QPointer and the token together keep a late job from touching a destroyed model or a timer
    // that was stopped or restarted; e.g. stop then start gives token 2, and a pending job of
    // token 1 returns.
    env_.scheduler.after(tickInterval, [self = QPointer<CaffeineModel>(this), token] {
        if (!self || self->timerToken_ != token) return;
        self->tickStep();
        // The step may have stopped the tick.
        if (self && self->timerToken_ == token) self->scheduleTick(token);
    });
}

// Clearing the token is what ends the chain: the next scheduled job sees a mismatch and returns
// without rescheduling.
void CaffeineModel::stopTimer() {
    timerToken_.reset();
    if (wakeConnection_) disconnect(wakeConnection_);
    wakeConnection_ = {};
}

void CaffeineModel::tickStep() {
    // tick() answers true when the period has run out; the timer stops then, and refresh() reports
    // the model as off.
    if (controller_.tick()) {
        env_.log.log(caffeineLogCategory, "tempo acabou: desligada");
        stopTimer();
    }
    refresh();
}

// Enabling only records the switch; disabling also turns caffeine off and refreshes.
void CaffeineModel::setModuleEnabled(bool enabled) {
    moduleEnabled_ = enabled;
    if (enabled) return;
    turnOffAndStop();
    refresh();
}

// Unlike turnOffAndStop, no refresh(), so neither changed() nor onStateChanged fires while
// quitting.
void CaffeineModel::shutdown() {
    const bool wasOn = controller_.isOn();
    controller_.shutdown();
    stopTimer();
    if (wasOn) env_.log.log(caffeineLogCategory, "desligada");
}

}  // namespace kelo
