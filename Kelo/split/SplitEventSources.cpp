// The controller's event sources: the pointer watch (the "tap"), the event
// filter on Kelo's own windows (the "local" monitor) and the screen-change
// observer; the first dispatch of each left-button event; and what a screen
// change does to a drag and to the tray.
#include "Kelo/split/SplitScreenController.hpp"

#include "core/support/MainExecutor.hpp"
#include "core/text/NumberText.hpp"
#include "Kelo/platform/DesktopEvents.hpp"
#include "Kelo/platform/GlobalPointerMonitor.hpp"
#include "Kelo/platform/KeloLog.hpp"
#include "Kelo/platform/QtScreenSpace.hpp"
#include "Kelo/split/SplitTrayPanel.hpp"

#include <algorithm>
#include <QCoreApplication>
#include <QCursor>
#include <QLocale>
#include <QMouseEvent>

namespace kelo {

namespace {

std::optional<SplitMouseEvent::Kind> splitKind(GlobalPointerMonitor::EventKind kind) {
    switch (kind) {
        case GlobalPointerMonitor::EventKind::leftDown:
            return SplitMouseEvent::Kind::down;
        case GlobalPointerMonitor::EventKind::leftDragged:
            return SplitMouseEvent::Kind::dragged;
        case GlobalPointerMonitor::EventKind::leftUp:
            return SplitMouseEvent::Kind::up;
        default:
            return std::nullopt;
    }
}

}  // namespace

void SplitScreenController::installMonitors() {
    if (tapInstalled_ || localInstalled_) return;
    if (!screenObserver_) {
        screenObserver_ =
            connect(&env_.events, &DesktopEvents::screensChanged, this, &SplitScreenController::screensChangedSoon);
    }
    const bool tap = installEventTap();
    // X11 has no monitor of other applications' events beside the watch itself.
    keloSplitLog.notice("monitor global: não existe no X11 (a escuta do tap vê todas as janelas)");
    qApp->installEventFilter(this);
    localInstalled_ = true;
    keloSplitLog.notice("monitor local: instalado");
    setMonitorSummary(std::string("tap=") + (tap ? "sim" : "não") + ", global=não, local=sim");
}

bool SplitScreenController::installEventTap() {
    if (!lastTrustRead_) {
        keloSplitLog.notice("event tap: não criado (app não confiável em Acessibilidade); sem monitor global no X11");
        return false;
    }
    GlobalPointerMonitor* watch = env_.pointerMonitor.get();
    if (watch) {
        using Kind = GlobalPointerMonitor::EventKind;
        watch->watchedKinds = {Kind::leftDown, Kind::leftDragged, Kind::leftUp};
        watch->onEvent = [this](const GlobalPointerMonitor::Event& event) {
            const auto kind = splitKind(event.kind);
            if (kind) receive({*kind, event.location, event.inOwnWindow}, SplitEventSource::tap);
        };
        watch->onStreamEnded = [this](unsigned reason) { tapStreamEnded(reason); };
    }
    if (!watch || !watch->start()) {
        // Without X11 or its RECORD extension (a Wayland session) the feature hears nothing.
        if (!toldTapUnavailable_) {
            toldTapUnavailable_ = true;
            keloSplitLog.error("event tap: a escuta do ponteiro não começou (sem X11 ou sem RECORD); "
                               "o split por notch não recebe eventos");
        }
        return false;
    }
    tapInstalled_ = true;
    restartedTap_ = false;
    keloSplitLog.notice("event tap listen-only: instalado");
    return true;
}

void SplitScreenController::tapStreamEnded(unsigned reason) {
    // The watch is stopped by now; it is started again once per enabling.
    tapInstalled_ = false;
    if (!isEnabled_) return;
    if (restartedTap_) {
        keloSplitLog.error("event tap desligado pelo sistema de novo (" + text::formatUnsigned(reason) +
                           "); não religo");
        setMonitorSummary("tap=não, global=não, local=" + std::string(localInstalled_ ? "sim" : "não"));
        return;
    }
    keloSplitLog.error("event tap desligado pelo sistema (" + text::formatUnsigned(reason) + "); religando");
    if (env_.pointerMonitor && env_.pointerMonitor->start()) {
        tapInstalled_ = true;
        restartedTap_ = true;
        return;
    }
    setMonitorSummary("tap=não, global=não, local=" + std::string(localInstalled_ ? "sim" : "não"));
}

void SplitScreenController::removeMonitors() {
    if (screenObserver_) disconnect(screenObserver_);
    screenObserver_ = {};
    if (localInstalled_ && qApp) qApp->removeEventFilter(this);
    localInstalled_ = false;
    // Stopping the watch ends its recording, closes both of its connections and joins its thread.
    if (env_.pointerMonitor) env_.pointerMonitor->stop();
    tapInstalled_ = false;
    setMonitorSummary("nenhum");
}

void SplitScreenController::setMonitorSummary(std::string summary) {
    if (summary == monitorSummary_) return;
    monitorSummary_ = std::move(summary);
    emit monitorSummaryChanged();
}

bool SplitScreenController::eventFilter(QObject* watched, QEvent* event) {
    // Each mouse event reaches the filter once for its window and again for
    // every widget on its way: the window's turn is the one that counts.
    if (!watched->isWindowType()) return false;
    const auto* mouse = dynamic_cast<const QMouseEvent*>(event);
    if (!mouse) return false;
    std::optional<SplitMouseEvent::Kind> kind;
    if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        kind = SplitMouseEvent::Kind::down;
    } else if (event->type() == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton)) {
        kind = SplitMouseEvent::Kind::dragged;
    } else if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
        kind = SplitMouseEvent::Kind::up;
    }
    if (kind) {
        const Point location = QtScreenSpace::current().toScreenSpace(mouse->globalPosition());
        receive({*kind, location, true}, SplitEventSource::local);
    }
    return false;
}

std::string SplitScreenController::timeText() {
    if (!timeFormat_) {
        const std::string locale = env_.locale.empty() ? QLocale::system().name().toStdString() : env_.locale;
        timeFormat_.emplace(text::DateFormatter::mediumTime(locale, env_.timeZoneID));
    }
    return timeFormat_->format(env_.clock());
}

void SplitScreenController::receive(const SplitMouseEvent& event, SplitEventSource source) {
    // While the watch runs, it alone speaks: each click is handled once.
    if (tapInstalled_ && source != SplitEventSource::tap) return;
    const double now = env_.mediaClock();
    const char* word = "drag";
    bool publish = true;
    if (event.kind == SplitMouseEvent::Kind::dragged) {
        publish = now - lastEventPublished_ > 0.5;
    } else {
        word = event.kind == SplitMouseEvent::Kind::down ? "down" : "up";
    }
    if (publish) {
        lastEventPublished_ = now;
        lastEvent_ = std::string(word) + " via " + label(source) + " às " + timeText();
        emit lastEventChanged();
    }
    handle(event);
}

void SplitScreenController::handle(const SplitMouseEvent& event) {
    if (!isEnabled_) return;
    if (!isTrusted_) {
        // The poll's last answer: no event waits on a connection to the window system.
        applyTrust(lastTrustRead_);
        if (!isTrusted_) {
            if (event.kind == SplitMouseEvent::Kind::down) {
                keloSplitLog.info("mouseDown ignorado: AXIsProcessTrusted=false (sem Acessibilidade não dá para "
                                  "achar a janela)");
            }
            return;
        }
    }
    switch (event.kind) {
        case SplitMouseEvent::Kind::down:
            mouseDown(event);
            return;
        case SplitMouseEvent::Kind::dragged:
            mouseDragged(event);
            return;
        case SplitMouseEvent::Kind::up:
            mouseUp(event);
            return;
    }
}

void SplitScreenController::screensChangedSoon() {
    // A change arrives as a burst of signals: one look at the screens per turn.
    if (screensChangePending_) return;
    screensChangePending_ = true;
    std::weak_ptr<SplitScreenController*> weak = self_;
    env_.main.post([weak] {
        const auto owner = weak.lock();
        if (!owner || !*owner) return;
        (*owner)->screensChangePending_ = false;
        (*owner)->screensChanged();
    });
}

void SplitScreenController::screensChanged() {
    const std::vector<KeloScreen> usable = env_.usableScreens ? env_.usableScreens() : std::vector<KeloScreen>{};
    const bool trayShown = trayPanel_ && trayPanel_->isShown();
    if (holdsDragWindow() || trayShown || snapInProgress()) {
        const bool screenGone =
            activeScreen_ && std::find(usable.begin(), usable.end(), *activeScreen_) == usable.end();
        keloDisplayLog.notice(std::string("split: telas mudaram; arrasto cancelado (tela do painel sumiu=") +
                              (screenGone ? "true" : "false") + ")");
    }
    // The window stays where the snap left it.
    abandonSnap();
    cancelDrag("telas mudaram");
    ++hideWork_;
    trayModel_.setOpen(false);
    trayModel_.setHovered(std::nullopt);
    if (trayPanel_) trayPanel_->orderOut();
}

}  // namespace kelo
