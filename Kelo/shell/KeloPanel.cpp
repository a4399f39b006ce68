/*
 * Implements the floating panel window and the hover container inside it. The panel stores the
 * wanted state (frame, mouse-ignore flag, outline, blur wish) in fields and sends it to the X
 * server through WindowInput only while the native window is visible and created. Show and Resize
 * events replay that state, so setters called earlier take effect once the window maps. The
 * container owns the inert bottom strip and pushes changes back through the panel's input shape.
 * An application-wide event filter lets the panel take the keyboard on a click in a text editor,
 * and it sends key presses through KeloEditShortcut before the panel's widgets see them.
 */
#include "Kelo/shell/KeloPanel.hpp"

#include "core/support/NumericCast.hpp"
#include "Kelo/kit/KeloEditPerformer.hpp"
#include "Kelo/kit/KeloKeyboardRequest.hpp"
#include "Kelo/kit/KeloSurfaces.hpp"
#include "Kelo/platform/QtScreenSpace.hpp"
#include "Kelo/platform/WindowInput.hpp"
#include "Kelo/support/KeloPanelThreadGuard.hpp"
#include "Kelo/support/QtMainExecutor.hpp"

#include <cmath>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QVBoxLayout>

namespace kelo {

namespace {

// Only the three Qt editor classes count, so a click on a button or any other widget never makes
// the panel key.
bool isTextEditor(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w);
}

// A click lands on a multi-line editor's viewport, not on the editor.
bool isInTextEditor(const QWidget* w) {
    // Only one level up is checked, because a multi-line editor's viewport is a direct child of
    // its scroll area.
    return w && (isTextEditor(w) || (w->parentWidget() && isTextEditor(w->parentWidget())));
}

}  // namespace

HoverContainerView::HoverContainerView(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
}

void HoverContainerView::setInertBottomStrip(double points) {
    // Negative, zero, NaN or infinite input all become 0, which turns the strip off.
    const double strip = std::isfinite(points) && points > 0 ? points : 0;
    // Changes of a hundredth of a point or less are ignored, so repeating the same value sends no
    // new input shape.
    if (std::fabs(strip - inertBottomStrip_) <= 0.01) return;
    inertBottomStrip_ = strip;
    applyInputShape();
}

QRect HoverContainerView::inputRect() const {
    // Rounded up: a 3.5-point strip removes 4 pixels, so a 36-high container gives a 32-high input
    // rect. The max keeps the height at 0 when the strip is taller than the widget.
    const int strip = static_cast<int>(std::ceil(inertBottomStrip_));
    return QRect(0, 0, width(), std::max(height() - strip, 0));
}

void HoverContainerView::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (onEnter) onEnter();
}

void HoverContainerView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (onExit) onExit();
}

void HoverContainerView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Without a strip nothing is reapplied here; the panel still rebuilds its input shape on its
    // own Resize events.
    if (inertBottomStrip_ > 0) applyInputShape();
}

void HoverContainerView::applyInputShape() {
    // Re-setting the panel's current mouse flag rebuilds the input shape from inputRect(). If the
    // container's window is not a KeloPanel, nothing happens.
    if (auto* panel = qobject_cast<KeloPanel*>(window())) panel->setIgnoresMouseEvents(panel->ignoresMouseEvents());
}

KeloPanel::KeloPanel(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint |
                          Qt::NoDropShadowWindowHint),
      container_(new HoverContainerView(this)) {
    // Showing does not take focus; the keyboard comes only through makeKey.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_X11NetWmWindowTypeDock);
    // See-through corners need a compositor; without one the window is cut to its outline instead.
    composited_ = prepareFloatingWindow(*this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(container_);
    // The filter is installed on the whole application, because key and mouse events go to the
    // child widget under them rather than to the panel. The destructor removes it.
    qApp->installEventFilter(this);
}

KeloPanel::~KeloPanel() {
    qApp->removeEventFilter(this);
}

void KeloPanel::setFrame(const Rect& frame) {
    // Off the main thread the call is posted back to the main thread. The QPointer drops the
    // replay if the panel is destroyed before it runs.
    if (!KeloPanelThreadGuard::allow("KeloPanel.setFrame")) {
        QPointer<KeloPanel> self(this);
        QtMainExecutor::shared().post([self, frame] {
            if (self) self->setFrame(frame);
        });
        return;
    }
    frame_ = frame;
    // Placed exactly where asked: over the desktop's bars too (no window-manager clamping applies).
    if (auto rect = QtScreenSpace::current().toQtGeometry(frame)) setGeometry(*rect);
    setIgnoresMouseEvents(ignoresMouse_);
}

void KeloPanel::orderFront() {
    // Unmapped behind Qt's back (another client, a crash of the window manager): map it again.
    if (isVisible() && windowSystemViewable() == false) hide();
    if (!isVisible()) show();
    raise();
    // Reapplied here because setIgnoresMouseEvents only stores the flag while the window is
    // hidden.
    setIgnoresMouseEvents(ignoresMouse_);
}

void KeloPanel::orderOut() {
    hide();
}

void KeloPanel::makeKey() {
    if (!isVisible()) orderFront();
    activateWindow();
}

bool KeloPanel::isKey() const {
    return isActiveWindow();
}

void KeloPanel::setIgnoresMouseEvents(bool ignore) {
    ignoresMouse_ = ignore;
    // While hidden, or before the native window exists, only the flag is kept; the Show event
    // applies it.
    if (!isVisible() || !testAttribute(Qt::WA_WState_Created)) return;
    // Input shapes are in device pixels: the origin is scaled and truncated, the size is scaled
    // and rounded up. At ratio 1.5 a 200×32 rect becomes 300×48.
    const qreal ratio = devicePixelRatioF();
    std::vector<WindowInput::Rect> rects;
    // When the mouse is ignored, an empty rectangle list is sent, so no point of the window takes
    // input.
    if (!ignore) {
        const QRect r = container_->inputRect().translated(container_->pos());
        rects.push_back({static_cast<int>(r.x() * ratio), static_cast<int>(r.y() * ratio),
                         static_cast<int>(std::ceil(r.width() * ratio)),
                         static_cast<int>(std::ceil(r.height() * ratio))});
    }
    WindowInput::setInputShape(static_cast<std::uintptr_t>(winId()), rects);
}

void KeloPanel::setOutline(const std::optional<QRegion>& region, bool blurBehind) {
    // Stored even while hidden; the Show event runs applyOutline again.
    outline_ = region;
    wantsBlur_ = blurBehind;
    applyOutline();
}

void KeloPanel::applyOutline() {
    if (!isVisible() || !testAttribute(Qt::WA_WState_Created)) return;
    const auto window = static_cast<std::uintptr_t>(winId());
    const qreal ratio = devicePixelRatioF();
    if (!composited_) {
        // Without a compositor the outline becomes the window's bounding shape. An outline already
        // applied unchanged sends no request.
        if (shapeApplied_ && appliedShape_ == outline_) return;
        if (outline_) {
            WindowInput::setBoundingShape(window, WindowInput::deviceRects(*outline_, ratio));
        } else {
            // No outline resets the bounding shape to the whole rectangle.
            WindowInput::setBoundingShape(window, std::nullopt);
        }
        appliedShape_ = outline_;
        shapeApplied_ = true;
        return;
    }
    // With a compositor: ask for a blur behind the outline where the window manager offers one.
    static const bool blurAvailable = WindowInput::backdropBlurAvailable();
    // Blur needs server support, the caller's wish and an outline, all three.
    const bool blur = blurAvailable && wantsBlur_ && outline_;
    if (blur) {
        if (blurApplied_ && appliedShape_ == outline_) return;
        WindowInput::setBackdropBlur(window, WindowInput::deviceRects(*outline_, ratio));
        appliedShape_ = outline_;
    } else if (blurApplied_) {
        WindowInput::setBackdropBlur(window, std::nullopt);
        appliedShape_.reset();
    }
    blurApplied_ = blur;
}

std::optional<Rect> KeloPanel::windowSystemFrame() const {
    if (!testAttribute(Qt::WA_WState_Created)) return std::nullopt;
    const auto placement = WindowInput::placement(static_cast<std::uintptr_t>(winId()));
    if (!placement) return std::nullopt;
    const auto& f = placement->frame;
    return QtScreenSpace::current().toScreenSpace(QRectF(f.x, f.y, f.width, f.height));
}

std::optional<bool> KeloPanel::windowSystemViewable() const {
    if (!testAttribute(Qt::WA_WState_Created)) return std::nullopt;
    const auto placement = WindowInput::placement(static_cast<std::uintptr_t>(winId()));
    if (!placement) return std::nullopt;
    return placement->viewable;
}

void KeloPanel::setAlphaValue(double alpha) {
    alpha_ = clampedFinite(alpha, 0, 1, 1);
    setWindowOpacity(alpha_);
}

unsigned KeloPanel::collectionBehaviour() const {
    // Only the bypass flag set in the constructor decides. While it is set, all four behaviours
    // are reported; for example, describe(5) gives "canJoinAllSpaces+stationary".
    if (!windowFlags().testFlag(Qt::X11BypassWindowManagerHint)) return 0;
    return canJoinAllSpaces | fullScreenAuxiliary | stationary | ignoresCycle;
}

std::string KeloPanel::describe(unsigned behaviour) {
    std::string text;
    for (const auto& [flag, name] :
         {std::pair{canJoinAllSpaces, "canJoinAllSpaces"}, std::pair{fullScreenAuxiliary, "fullScreenAuxiliary"},
          std::pair{stationary, "stationary"}, std::pair{ignoresCycle, "ignoresCycle"}}) {
        if (!(behaviour & flag)) continue;
        if (!text.empty()) text += "+";
        text += name;
    }
    return text.empty() ? "nenhum" : text;
}

bool KeloPanel::event(QEvent* event) {
    // A keyboard request event sent to the panel makes it key and is consumed.
    if (event->type() == KeloKeyboardRequest::eventType()) {
        makeKey();
        event->accept();
        return true;
    }
    // onResignKey runs after Qt's own deactivation handling.
    if (event->type() == QEvent::WindowDeactivate && onResignKey) {
        const bool result = QWidget::event(event);
        onResignKey();
        return result;
    }
    if (event->type() == QEvent::Show || event->type() == QEvent::Resize) {
        // The base class handles the event first, so the window has its new size or native window
        // before the input shape is computed.
        const bool result = QWidget::event(event);
        setIgnoresMouseEvents(ignoresMouse_);
        if (event->type() == QEvent::Show) {
            // A new native window starts with no shape of its own.
            shapeApplied_ = false;
            blurApplied_ = false;
            appliedShape_.reset();
        }
        // The outline is then reapplied for the new size or the new native window.
        applyOutline();
        return result;
    }
    return QWidget::event(event);
}

bool KeloPanel::eventFilter(QObject* watched, QEvent* event) {
    // Returns false in every case, so the click still reaches the editor.
    if (event->type() == QEvent::MouseButtonPress) {
        // The panel opened without the keyboard; a click in one of its text fields takes it.
        auto* widget = qobject_cast<QWidget*>(watched);
        // The filter sees events of every window; the window() check limits this to widgets of
        // this panel.
        if (widget && widget->window() == this && isInTextEditor(widget) && !isKey()) makeKey();
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this) return false;
    // Each key reaches the filter once per receiver on its way up; act on the first.
    if (widget != QApplication::focusWidget() && widget != this) return false;
    return handleKey(static_cast<QKeyEvent*>(event));
}

bool KeloPanel::handleKey(QKeyEvent* event) {
    QWidget* focus = QApplication::focusWidget();
    // Passed to the decision so that keys can be routed differently while a text editor of this
    // panel has focus.
    const bool editorFocused = focus && focus->window() == this && isTextEditor(focus);
    const auto decision = KeloEditShortcut::decide(KeloEditPerformer::input(*event), editorFocused);
    switch (decision.kind) {
        case KeloKeyDecision::Kind::tabDigit:
            // Consumed even when no handler is set.
            if (onCommandDigit) onCommandDigit(decision.digit);
            return true;
        case KeloKeyDecision::Kind::edit:
            // The performer acts on the focused widget; its result decides whether the key is
            // consumed.
            return KeloEditPerformer::perform(decision.action, focus);
        case KeloKeyDecision::Kind::tabStep:
            // Without a handler, the key goes on to the widget.
            if (!onTabStep) return false;
            onTabStep(decision.forward);
            return true;
        case KeloKeyDecision::Kind::escape:
            if (onEscape) onEscape();
            return true;
        case KeloKeyDecision::Kind::pass:
            return false;
    }
    return false;
}

}  // namespace kelo
