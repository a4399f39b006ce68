// The per-drag receivers: a press probes the window under the pointer on the
// "app.kelo.split.ax" queue, a candidate is confirmed by one position read at
// a time, a confirmed drag is followed with geometry alone, the tray opens in
// the zone, and a release over a layout hands its frame to the snap.
#include "Kelo/split/SplitScreenController.hpp"

#include "core/split/KeloSplitGeometry.hpp"
#include "core/split/KeloSplitMotion.hpp"
#include "core/split/KeloSplitTray.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/text/NumberText.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/platform/KeloLog.hpp"
#include "Kelo/platform/QtScreenSpace.hpp"
#include "Kelo/split/SplitLogText.hpp"
#include "Kelo/split/SplitTrayPanel.hpp"

#include <algorithm>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace kelo {

namespace {

std::string pointText(double value) {
    return text::formatFixed(value, 6);
}

}  // namespace

double SplitScreenController::currentPrimaryHeight() const {
    if (env_.primaryHeight) return env_.primaryHeight();
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? primary->geometry().height() : 0;
}

std::int32_t SplitScreenController::currentOwnPid() const {
    if (env_.ownPid != 0) return env_.ownPid;
    return static_cast<std::int32_t>(QCoreApplication::applicationPid());
}

bool SplitScreenController::ownWindowContains(Point point) {
    const QPointF at = QtScreenSpace::current().toQt(point);
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->frameGeometry().contains(at.toPoint())) return true;
    }
    return false;
}

void SplitScreenController::mouseDown(const SplitMouseEvent& event) {
    cancelDrag("novo mouseDown");
    finishSnapNow();
    const std::int64_t serial = ++mouseDownSerial_;
    leftButtonDown_ = true;
    pointer_ = event.location;
    const double primaryHeight = currentPrimaryHeight();
    const std::int32_t ownPid = currentOwnPid();
    const bool own =
        env_.ownWindowContains ? env_.ownWindowContains(event.location) : ownWindowContains(event.location);
    if (event.inOwnWindow || own) {
        keloSplitLog.debug("mouseDown: sobre janela do próprio Kelo; sem consulta AX");
        return;
    }
    const std::shared_ptr<SplitWindowAccess> access = env_.windowAccess;
    if (!access) return;
    const Point axPoint = KeloSplitGeometry::cocoaPointToAX(event.location, primaryHeight);
    onAXQueue([this, access, serial, axPoint, ownPid]() -> std::function<void()> {
        const SplitWindowProbe probe = access->probe(axPoint, ownPid);
        const bool pressed = access->isLeftButtonPressed();
        return [this, probe, serial, axPoint, ownPid, pressed] {
            finishMouseDown(probe, serial, axPoint, ownPid, pressed);
        };
    });
}

void SplitScreenController::finishMouseDown(const SplitWindowProbe& probe, std::int64_t serial, Point axPoint,
                                            std::int32_t ownPid, bool buttonPressed) {
    if (serial != mouseDownSerial_) return;
    // Released already, by the server's word or by an event seen since.
    if (!buttonPressed || !leftButtonDown_) return;
    if (!probe.window) {
        keloSplitLog.debug("mouseDown: sem janela AX (" + probe.failure + "; papel=" + probe.role.value_or("-") + ")");
        return;
    }
    if (probe.pid == ownPid) {
        keloSplitLog.debug("mouseDown: janela do próprio Kelo; ignorada");
        return;
    }
    std::optional<double> top;
    if (probe.windowOrigin) top = probe.windowOrigin->y;
    if (!KeloSplitTitleBar::isGrabZone(probe.role, axPoint.y, top)) {
        keloSplitLog.debug("mouseDown: fora da barra de título (papel=" + probe.role.value_or("-") +
                           ", y=" + pointText(axPoint.y) + ", topo=" + pointText(top.value_or(-1)) + ")");
        return;
    }
    keloSplitLog.notice("mouseDown: janela AX pid=" + text::formatInteger(probe.pid) +
                        " papel=" + probe.role.value_or("-") + " origem=" + SplitLogText::point(probe.windowOrigin));
    dragWindow_ = probe.window;
    loggedFirstDrag_ = false;
    dragThrottle_.reset();
    detector_.begin(probe.windowOrigin);
}

void SplitScreenController::mouseDragged(const SplitMouseEvent& event) {
    pointer_ = event.location;
    if (!dragWindow_) return;
    if (detector_.isDraggingWindow) {
        trackDrag();
        return;
    }
    const std::shared_ptr<SplitWindowAccess> access = env_.windowAccess;
    if (dragProbeInFlight_ || !access) return;
    dragProbeInFlight_ = true;
    const std::int64_t serial = mouseDownSerial_;
    const SplitWindowID window = *dragWindow_;
    onAXQueue([this, access, serial, window]() -> std::function<void()> {
        const std::optional<Point> origin = access->position(window);
        return [this, serial, origin] {
            dragProbeInFlight_ = false;
            if (serial != mouseDownSerial_ || !dragWindow_ || detector_.isDraggingWindow) return;
            if (detector_.update(origin)) {
                keloSplitLog.notice("drag confirmado: a janela andou (origem=" + SplitLogText::point(origin) + ")");
                dragAnnounced_ = true;
                if (onWindowDragChanged) onWindowDragChanged(true, "drag confirmado");
                trackDrag();
                return;
            }
            if (dragThrottle_.shouldLog(env_.mediaClock())) {
                keloSplitLog.debug("drag: janela ainda não andou (origem=" + SplitLogText::point(origin) +
                                   "); pode ser seleção");
            }
        };
    });
}

void SplitScreenController::trackDrag() {
    if (onWindowDragActivity) onWindowDragActivity();
    const Point p = pointer_;
    if (!loggedFirstDrag_ || dragThrottle_.shouldLog(env_.mediaClock())) {
        keloSplitLog.debug("drag em x=" + pointText(p.x) + " y=" + pointText(p.y));
        loggedFirstDrag_ = true;
    }
    if (hysteresis_.isActive) {
        if (!hysteresis_.update(p, activeAnchor_, activeTray_)) {
            keloSplitLog.notice("saiu da zona do notch");
            hideTray();
            return;
        }
    } else {
        const std::vector<KeloScreen> screens = env_.usableScreens ? env_.usableScreens() : std::vector<KeloScreen>{};
        for (const KeloScreen& screen : screens) {
            const Rect anchorRect = anchor(screen);
            if (!KeloSplitHysteresis::enterZone(anchorRect).contains(p)) continue;
            const Rect tray = KeloSplitTray::frame(anchorRect);
            if (hysteresis_.update(p, anchorRect, tray)) {
                activeScreen_ = screen;
                activeAnchor_ = anchorRect;
                activeTray_ = tray;
                keloSplitLog.notice("entrou na zona do notch (tela " + screen.localizedName +
                                    ", âncora=" + describeRect(anchorRect) + ")");
                showTray();
            }
            break;
        }
    }
    if (!hysteresis_.isActive) return;
    const std::optional<KeloSplitLayout> hovered = KeloSplitTray::hitTest(p, activeTray_, activeAnchor_.height());
    if (hovered == trayModel_.hovered()) return;
    keloSplitLog.debug("hover: " + (hovered ? toString(*hovered) : std::string("nenhum")));
    trayModel_.setHovered(hovered);
}

void SplitScreenController::mouseUp(const SplitMouseEvent& event) {
    pointer_ = event.location;
    leftButtonDown_ = false;
    const std::optional<KeloSplitLayout> hovered = trayModel_.hovered();
    if (detector_.isDraggingWindow && hysteresis_.isActive && hovered && dragWindow_ && activeScreen_) {
        const Rect target = KeloSplitGeometry::frame(*hovered, activeScreen_->visibleFrame);
        const Rect axTarget = KeloSplitGeometry::cocoaToAX(target, currentPrimaryHeight());
        keloSplitLog.notice("soltou em " + toString(*hovered) + "; alvo AX=" + describeRect(axTarget));
        const SplitWindowID window = *dragWindow_;
        std::weak_ptr<SplitScreenController*> weak = self_;
        // The drag is over for everyone before the window starts moving.
        env_.main.post([weak, window, axTarget] {
            const auto owner = weak.lock();
            if (owner && *owner) (*owner)->snap(window, axTarget);
        });
        cancelDrag("mouseUp");
        return;
    }
    if (dragWindow_) {
        keloSplitLog.notice(std::string("soltou sem encaixe (arrasto=") +
                            SplitLogText::flag(detector_.isDraggingWindow) +
                            ", zona=" + SplitLogText::flag(hysteresis_.isActive) +
                            ", opção=" + (hovered ? toString(*hovered) : std::string("nenhuma")) + ")");
    }
    cancelDrag("mouseUp");
}

void SplitScreenController::cancelDrag(const std::string& reason) {
    if (dragAnnounced_) {
        dragAnnounced_ = false;
        if (onWindowDragChanged) onWindowDragChanged(false, reason);
    }
    detector_.end();
    hysteresis_.reset();
    dragWindow_.reset();
    activeScreen_.reset();
    hideTray();
}

Rect SplitScreenController::anchor(const KeloScreen& screen) const {
    if (appearanceProvider) {
        const std::optional<SplitTrayAppearance> look = appearanceProvider(screen);
        if (look && look->capsuleFrame) return *look->capsuleFrame;
    }
    const double top = screen.safeAreaInsets.top;
    double notchWidth = 0;
    if (top > 0 && screen.auxiliaryTopLeftArea && screen.auxiliaryTopRightArea) {
        notchWidth = std::max(
            screen.frame.width() - screen.auxiliaryTopLeftArea->width() - screen.auxiliaryTopRightArea->width(), 0.0);
    }
    const double topHeight = top > 0 ? top : screen.frame.maxY() - screen.visibleFrame.maxY();
    return KeloSplitGeometry::anchor(screen.frame, notchWidth, topHeight);
}

void SplitScreenController::showTray() {
    ++hideWork_;
    SplitTrayPanel& panel = trayPanel();
    trayModel_.setAnchorSize(activeAnchor_.size);
    if (activeScreen_ && appearanceProvider) {
        if (const std::optional<SplitTrayAppearance> look = appearanceProvider(*activeScreen_)) {
            trayModel_.setAppearance(*look);
            keloSplitLog.debug(std::string("painel: modo=") + (look->style == ShellStyle::pill ? "pill" : "notch") +
                               " fundo=" + toString(look->surface));
        }
    }
    trayModel_.setHovered(std::nullopt);
    const bool reduce = reduceMotionNow();
    trayModel_.setReduceMotion(reduce);
    if (panel.isShown()) {
        panel.setFrame(activeTray_);
    } else {
        trayModel_.setOpen(false);
        panel.setFrame(activeTray_);
        panel.orderFront();
    }
    std::weak_ptr<SplitScreenController*> weak = self_;
    env_.main.post([weak, reduce] {
        const auto owner = weak.lock();
        if (!owner || !*owner) return;
        (*owner)->trayModel_.setOpen(
            true, reduce ? MotionCurve::easeOut(KeloSplitMotion::reducedFadeDuration)
                         : MotionCurve::spring(KeloSplitMotion::openResponse, KeloSplitMotion::openDamping));
    });
}

void SplitScreenController::hideTray() {
    if (!trayPanel_ || !trayPanel_->isShown()) return;
    if (!trayModel_.isOpen()) return;
    const bool reduce = trayModel_.reduceMotion();
    trayModel_.setOpen(
        false, MotionCurve::easeOut(reduce ? KeloSplitMotion::reducedFadeDuration : KeloSplitMotion::closeDuration));
    trayModel_.setHovered(std::nullopt);
    const int token = ++hideWork_;
    after(reduce ? 0.19 : 0.26, [this, token] {
        if (token != hideWork_ || trayModel_.isOpen()) return;
        if (trayPanel_) trayPanel_->orderOut();
    });
}

bool SplitScreenController::reduceMotionNow() const {
    if (env_.reduceMotion) return env_.reduceMotion();
    return reduceMotion();
}

bool SplitScreenController::reduceMotion() const {
    return trayPanel_ && KeloEnvironment::reduceMotion(trayPanel_.get());
}

}  // namespace kelo
