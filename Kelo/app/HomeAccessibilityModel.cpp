/*
 * Runs the checks behind the Home window-access card. Each check asks the access checker for an
 * answer off the main thread; the answer comes back to apply, which classifies it, follows the
 * signing class in the settings and records it on a copy of the card state. It emits cardChanged
 * only when that state really changed, then sends copyChanged and books the next check. A
 * single-shot precise timer carries that next check, with its delay chosen by the card state; one
 * evaluation runs at a time, and requests made during it fold into the latest. start listens for
 * the application becoming active, and activate handles the click.
 */
#include "Kelo/app/HomeAccessibilityModel.hpp"

#include "core/settings/Defaults.hpp"
#include "core/text/NumberText.hpp"
#include "Kelo/platform/KeloLog.hpp"
#include "Kelo/split/AccessibilityAccessChecking.hpp"
#include "Kelo/split/SplitScreenController.hpp"

#include <algorithm>
#include <QGuiApplication>
#include <QPointer>

namespace kelo {

using Card = KeloAccessibilityCard;

namespace {

const char* boolText(bool value) {
    return value ? "true" : "false";
}

}  // namespace

HomeAccessibilityModel::HomeAccessibilityModel(Dependencies dependencies, QObject* parent)
    : QObject(parent),
      deps_(std::move(dependencies)),
      card_(deps_.uptime(), false) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &HomeAccessibilityModel::timerFired);
}

void HomeAccessibilityModel::start() {
    // A second start returns at once, so the first launch delay is neither restarted nor
    // shortened.
    if (started_) return;
    started_ = true;
    // Without a GUI application there is no state signal, and becoming active triggers no check.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) check(Card::Reason::becameActive);
        });
    }
    schedule(Card::Reason::launch);
}

void HomeAccessibilityModel::schedule(Card::Reason reason) {
    // Stops and clears first, so when the card wants no further check, no timer stays running and
    // scheduledDelay reports none.
    timer_.stop();
    timerDelay_.reset();
    const auto delay = card_.nextCheckDelay(deps_.uptime());
    if (!delay) return;
    // Delays below 50 ms are raised to 50 ms. The timer is capped at one hour and rounded to whole
    // milliseconds (1.5 s gives 1500 ms), while timerDelay_ keeps the uncapped value.
    const double seconds = std::max(*delay, 0.05);
    timerDelay_ = seconds;
    timerReason_ = reason;
    timer_.start(static_cast<int>(std::min(seconds, 3600.0) * 1000.0 + 0.5));
}

std::optional<double> HomeAccessibilityModel::scheduledDelay() const {
    return timerDelay_;
}

void HomeAccessibilityModel::fireScheduledCheck() {
    // With nothing scheduled this does nothing, so tests cannot fire a check that the card did not
    // ask for.
    if (!timerDelay_) return;
    timer_.stop();
    timerFired();
}

void HomeAccessibilityModel::timerFired() {
    timerDelay_.reset();
    refreshCopy();
    // Only a check booked for launch keeps that reason; any other booked reason, such as a click,
    // runs as timer.
    check(timerReason_ == Card::Reason::launch ? Card::Reason::launch : Card::Reason::timer);
}

void HomeAccessibilityModel::check(Card::Reason reason) {
    // A later request overwrites an earlier pending one, so only the latest runs once the current
    // answer lands.
    if (checking_) {
        pendingReason_ = reason;
        return;
    }
    checking_ = true;
    // The answer may arrive after the model is gone; the guard drops it then.
    QPointer<HomeAccessibilityModel> self(this);
    deps_.access.evaluateAccessOffMain([self, reason](bool trusted, AXProbeResult probe) {
        if (!self) return;
        // Cleared before the pending check starts, so that check runs instead of being queued
        // again.
        self->checking_ = false;
        self->apply(trusted, probe, reason);
        if (auto pending = self->pendingReason_) {
            self->pendingReason_.reset();
            self->check(*pending);
        }
    });
}

void HomeAccessibilityModel::apply(bool trusted, const AXProbeResult& probe, Card::Reason reason) {
    const double now = deps_.uptime();
    // "?" marks a signing class not yet read; while it is missing, each answer asks for the read.
    std::string signingClass = "?";
    if (auto known = deps_.signingClass()) {
        signingClass = *known;
    } else if (deps_.prefetchSigning) {
        deps_.prefetchSigning();
    }
    const auto evidence = Card::classify(trusted, probe);
    // Access counts as usable on a successful probe, or when the process is trusted and the probe
    // did not report the API as disabled.
    const bool usable =
        probe.kind == AXProbeResult::Kind::success || (trusted && probe.kind != AXProbeResult::Kind::apiDisabled);

    // Works on a copy so cardChanged goes out only when recording or the signing flag changed
    // something.
    Card next = card_;
    if (usable) {
        // A usable answer with a known class stores that class. A refusal compares the stored
        // class with the current one, and an unknown current class counts as no change.
        if (signingClass != "?") deps_.defaults.set(lastTrustedSigningKey, signingClass);
    } else if (auto stored = deps_.defaults.string(lastTrustedSigningKey)) {
        next.setSigningChanged(signingClass != "?" && *stored != signingClass);
    }
    const auto transition = next.record(evidence, now);

    keloSplitLog.info("ax check: motivo=" + toString(reason) + " trusted=" + boolText(trusted) +
                      " probe=" + probe.logText() + " evidencia=" + toString(evidence) +
                      " negativas=" + text::formatInteger(next.consecutiveNegatives));
    // Only show and hide transitions reach the notice log and the diagnostics log; each check gets
    // one info line.
    if (transition) {
        const std::string word = *transition == Card::Transition::shown ? "card MOSTRADO" : "card ESCONDIDO";
        const std::string textWord = next.copy(now) == Card::Copy::reAdd ? "reativar" : "ativar";
        keloSplitLog.notice("ax " + word + ": trusted=" + boolText(trusted) + " probe=" + probe.logText() +
                            " assinatura=" + signingClass + " assinaturaMudou=" + boolText(next.signingChanged) +
                            " motivo=" + toString(reason) + " texto=" + textWord);
        deps_.log.log("acessibilidade", word + " (trusted=" + boolText(trusted) + ", probe=" + probe.logText() +
                                            ", assinatura=" + signingClass + ", motivo=" + toString(reason) + ")");
    }
    if (!(next == card_)) {
        card_ = next;
        emit cardChanged();
    }
    // The text can also change with time alone (after a click), so it is worked out again even
    // when the card did not change.
    refreshCopy();
    // Every answer books the next timed check from the updated card state.
    schedule(Card::Reason::timer);
}

void HomeAccessibilityModel::refreshCopy() {
    const auto current = card_.copy(deps_.uptime());
    if (current == copy_) return;
    copy_ = current;
    emit copyChanged();
}

void HomeAccessibilityModel::activate() {
    // The click is recorded on the card, and cardChanged is sent without comparing states.
    card_.noteClick(deps_.uptime());
    emit cardChanged();
    deps_.defaults.set(SplitScreenController::promptedAccessibilityKey, true);
    refreshCopy();
    keloSplitLog.notice("card da Home: clique (pedido de Acessibilidade)");
    deps_.log.log("acessibilidade", "card da Home: pedido de Acessibilidade");
    QPointer<HomeAccessibilityModel> self(this);
    // The trust request with prompt set to true answers on its own; its callback starts a click
    // check, guarded against a model already gone.
    deps_.access.checkTrustOffMain(true, [self](bool) {
        if (self) self->check(Card::Reason::click);
    });
    deps_.access.openAccessibilitySettings();
    // The booked check runs as timer when it fires, because timerFired keeps only launch.
    schedule(Card::Reason::click);
}

void HomeAccessibilityModel::panelOpened() {
    card_.setPanelOpen(true);
    emit cardChanged();
    // Opening the panel starts a check; closing it only updates the card state.
    check(Card::Reason::panelOpened);
}

void HomeAccessibilityModel::panelClosed() {
    card_.setPanelOpen(false);
    emit cardChanged();
}

}  // namespace kelo
