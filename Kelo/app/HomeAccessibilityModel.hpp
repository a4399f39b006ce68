#pragma once

#include "core/app/KeloAccessibilityCard.hpp"
#include "core/support/Date.hpp"

#include <functional>
#include <optional>
#include <QObject>
#include <QTimer>
#include <string>

namespace kelo {

class AccessibilityAccessChecking;
class Defaults;
class DiagnosticsLog;

// Runs the window-access checks behind the Home tab's card: feeds each answer
// to the card, publishes it and its text, keeps the check timer and handles
// the click. Main thread; the program's one belongs to KeloApplication.
class HomeAccessibilityModel final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* lastTrustedSigningKey = "kelo.ax.lastTrustedSigning";

    struct Dependencies {
        AccessibilityAccessChecking& access;
        Defaults& defaults;
        DiagnosticsLog& log;
        UptimeClock uptime;
        // The certificate class when the signature read has finished; the model
        // asks for the read (prefetch) whenever it is still absent.
        std::function<std::optional<std::string>()> signingClass;
        std::function<void()> prefetchSigning;
    };

    explicit HomeAccessibilityModel(Dependencies dependencies, QObject* parent = nullptr);

    const KeloAccessibilityCard& card() const { return card_; }
    KeloAccessibilityCard::Copy copy() const { return copy_; }

    // Once per process: watches the application becoming active and schedules the launch check.
    void start();
    void check(KeloAccessibilityCard::Reason reason);
    // The card's click.
    void activate();
    void panelOpened();
    void panelClosed();

    // The pending timed check's delay in seconds, if one is scheduled (tests).
    std::optional<double> scheduledDelay() const;
    // Fires the pending timed check now, as if its time had come (tests).
    void fireScheduledCheck();

signals:
    // The card changed; animate its appearance (ease-out, 0.35 s).
    void cardChanged();
    void copyChanged();

private:
    void schedule(KeloAccessibilityCard::Reason reason);
    void refreshCopy();
    void apply(bool trusted, const AXProbeResult& probe, KeloAccessibilityCard::Reason reason);
    void timerFired();

    Dependencies deps_;
    KeloAccessibilityCard card_;
    KeloAccessibilityCard::Copy copy_ = KeloAccessibilityCard::Copy::enable;
    QTimer timer_;
    std::optional<double> timerDelay_;
    KeloAccessibilityCard::Reason timerReason_ = KeloAccessibilityCard::Reason::timer;
    bool checking_ = false;
    std::optional<KeloAccessibilityCard::Reason> pendingReason_;
    // Set by start(), with the became-active observer; never undone.
    bool started_ = false;
};

}  // namespace kelo
