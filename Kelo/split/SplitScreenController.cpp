// The controller's life, its switch and the window-access trust: the first
// read, the 2 s poll while untrusted, the two checks on the
// "app.kelo.split.ax" queue, and the published texts.
#include "Kelo/split/SplitScreenController.hpp"

#include "core/settings/Defaults.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/platform/GlobalPointerMonitor.hpp"
#include "Kelo/platform/KeloLog.hpp"
#include "Kelo/split/SplitTrayPanel.hpp"

#include <QCoreApplication>

namespace kelo {

namespace {

const char* flag(bool value) {
    return value ? "true" : "false";
}

}  // namespace

std::string label(SplitEventSource source) {
    switch (source) {
        case SplitEventSource::tap:
            return "tap";
        case SplitEventSource::global:
            return "global";
        case SplitEventSource::local:
            return "local";
    }
    return "tap";
}

SplitScreenController::SplitScreenController(SplitScreenEnvironment environment, QObject* parent)
    : QObject(parent),
      env_(std::move(environment)),
      axQueue_(std::make_unique<SerialQueue>("app.kelo.split.ax")),
      self_(std::make_shared<SplitScreenController*>(this)) {
    isTrusted_ = readTrust();
    keloSplitLog.notice(std::string("init do SplitScreenController; AXIsProcessTrusted=") + flag(isTrusted_));
}

SplitScreenController::~SplitScreenController() {
    // Nothing of ours runs after this: the watch and its thread stop, queued
    // answers find no owner, and the queue finishes what it holds.
    removeMonitors();
    stopObservingPermission();
    *self_ = nullptr;
    axQueue_->stop();
}

bool SplitScreenController::readTrust() {
    lastTrustRead_ = env_.isProcessTrusted && env_.isProcessTrusted();
    return lastTrustRead_;
}

void SplitScreenController::setTrusted(bool trusted) {
    if (trusted == isTrusted_) return;
    isTrusted_ = trusted;
    emit isTrustedChanged();
}

void SplitScreenController::setEnabled(bool on) {
    if (on == isEnabled_) return;
    isEnabled_ = on;
    emit isEnabledChanged();
    const bool trusted = readTrust();
    keloSplitLog.notice(std::string("feature ") + (on ? "ligada" : "desligada") +
                        "; AXIsProcessTrusted=" + flag(trusted));
    if (!on) {
        removeMonitors();
        stopObservingPermission();
        cancelDrag("split desligado");
        return;
    }
    observePermission();
    applyTrust(trusted);
    if (!isTrusted_ && !env_.defaults.boolValue(promptedAccessibilityKey)) {
        // The one prompt of the feature. No system prompt exists here: the
        // session's answer, just read, is all there is.
        env_.defaults.set(promptedAccessibilityKey, true);
    }
    installMonitors();
}

void SplitScreenController::applyTrust(bool trusted) {
    if (trusted != isTrusted_) {
        keloSplitLog.notice(std::string("AXIsProcessTrusted mudou: ") + flag(isTrusted_) + " -> " + flag(trusted));
        setTrusted(trusted);
        if (trusted && isEnabled_) {
            // The watch replaces the sources installed without trust.
            removeMonitors();
            installMonitors();
        }
    }
    if (trusted) stopObservingPermission();
}

void SplitScreenController::observePermission() {
    // No desktop here announces a change of this grant: the poll alone follows it.
    if (polling_ || lastTrustRead_) return;
    polling_ = true;
    schedulePoll(++pollGeneration_);
}

void SplitScreenController::schedulePoll(int generation) {
    after(2.0, [this, generation] {
        if (!polling_ || generation != pollGeneration_) return;
        applyTrust(readTrust());
        if (polling_ && generation == pollGeneration_) schedulePoll(generation);
    });
}

void SplitScreenController::stopObservingPermission() {
    if (!polling_) return;
    polling_ = false;
    ++pollGeneration_;
}

void SplitScreenController::after(double seconds, std::function<void()> job) {
    std::weak_ptr<SplitScreenController*> weak = self_;
    env_.scheduler.after(seconds, [weak, job = std::move(job)] {
        const auto owner = weak.lock();
        if (owner && *owner) job();
    });
}

void SplitScreenController::onAXQueue(std::function<std::function<void()>()> work) {
    std::weak_ptr<SplitScreenController*> weak = self_;
    MainExecutor& main = env_.main;
    axQueue_->async([weak, &main, work = std::move(work)] {
        std::function<void()> then = work();
        main.post([weak, then = std::move(then)] {
            const auto owner = weak.lock();
            if (owner && *owner && then) then();
        });
    });
}

void SplitScreenController::checkTrustOffMain(bool /*prompt: no system prompt exists here*/,
                                              std::function<void(bool)> completion) {
    const auto reader = env_.isProcessTrusted;
    onAXQueue([this, reader, completion = std::move(completion)]() mutable -> std::function<void()> {
        const bool trusted = reader && reader();
        return [this, trusted, completion = std::move(completion)] {
            lastTrustRead_ = trusted;
            applyTrust(trusted);
            if (completion) completion(trusted);
        };
    });
}

void SplitScreenController::evaluateAccessOffMain(std::function<void(bool, AXProbeResult)> completion) {
    const auto reader = env_.isProcessTrusted;
    const auto prober = env_.accessibilityProbe;
    onAXQueue([this, reader, prober, completion = std::move(completion)]() mutable -> std::function<void()> {
        const bool trusted = reader && reader();
        const AXProbeResult probe = prober ? prober() : AXProbeResult::apiDisabled();
        return [this, trusted, probe, completion = std::move(completion)] {
            lastTrustRead_ = trusted;
            // A working call proves the access even when the session says no.
            applyTrust(trusted || probe.kind == AXProbeResult::Kind::success);
            if (completion) completion(trusted, probe);
        };
    });
}

void SplitScreenController::openAccessibilitySettings() {}

std::vector<std::string> SplitScreenController::diagnosticLines() const {
    return {std::string("Ligado: ") + (isEnabled_ ? "sim" : "não") +
                " · AXIsProcessTrusted: " + (isTrusted_ ? "Confiável" : "Não confiável"),
            "Monitores: " + monitorSummary_, "Último evento: " + lastEvent_};
}

SplitTrayPanel& SplitScreenController::trayPanel() {
    if (!trayPanel_) trayPanel_ = std::make_unique<SplitTrayPanel>(trayModel_);
    return *trayPanel_;
}

}  // namespace kelo
