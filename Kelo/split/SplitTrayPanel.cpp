/*
 * Builds the tray's top-level window around a `SplitTrayView` on the same model, and keeps its
 * native shapes in step. Every show, resize, appearance or anchor change sets an empty input
 * shape. Without a compositor it also sets a bounding shape cut to the view's outline. `setFrame`
 * turns y-up screen rects into Qt geometry, and when called off the main thread it posts itself to
 * the main thread.
 */
#include "Kelo/split/SplitTrayPanel.hpp"

#include "Kelo/kit/KeloSurfaces.hpp"
#include "Kelo/platform/QtScreenSpace.hpp"
#include "Kelo/platform/WindowInput.hpp"
#include "Kelo/split/SplitTrayModel.hpp"
#include "Kelo/split/SplitTrayView.hpp"
#include "Kelo/support/KeloPanelThreadGuard.hpp"
#include "Kelo/support/QtMainExecutor.hpp"

#include <QEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace kelo {

SplitTrayPanel::SplitTrayPanel(SplitTrayModel& model, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint |
                          Qt::NoDropShadowWindowHint | Qt::WindowDoesNotAcceptFocus),
      model_(model),
      view_(new SplitTrayView(model, this)) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_X11NetWmWindowTypeDock);
    setFocusPolicy(Qt::NoFocus);
    setObjectName("splitTrayPanel");
    // Without a compositor the window is cut away around the outline; inside it, black as the solid look.
    composited_ = prepareFloatingWindow(*this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    // Both signals change the outline: the appearance carries the style, and the anchor height
    // sets the notch's island strip.
    for (auto signal : {&SplitTrayModel::appearanceChanged, &SplitTrayModel::anchorSizeChanged}) {
        connect(&model_, signal, this, &SplitTrayPanel::applyShapes);
    }
}

void SplitTrayPanel::setFrame(const Rect& frame) {
    if (!KeloPanelThreadGuard::allow("SplitTrayPanel.setFrame")) {
        // The `QPointer` turns the posted call into a no-op if the panel is deleted before the
        // call runs.
        QPointer<SplitTrayPanel> self(this);
        QtMainExecutor::shared().post([self, frame] {
            if (self) self->setFrame(frame);
        });
        return;
    }
    frame_ = frame;
    // For example, the y-up frame {100, 898, 740, 182} on a 1080-high screen becomes Qt y 0 (1080
    // − 898 − 182). If there is no conversion, `frame_` still records the request but the geometry
    // stays as it was.
    if (auto rect = QtScreenSpace::current().toQtGeometry(frame)) setGeometry(*rect);
}

void SplitTrayPanel::orderFront() {
    if (!isVisible()) show();
    raise();
    applyShapes();
}

void SplitTrayPanel::orderOut() {
    hide();
}

bool SplitTrayPanel::event(QEvent* event) {
    const bool result = QWidget::event(event);
    // The cached region is cleared before `applyShapes` runs, so its equality check cannot skip
    // the new native window.
    if (event->type() == QEvent::Show) applied_.reset();  // a new native window has no shape of its own
    if (event->type() == QEvent::Show || event->type() == QEvent::Resize) applyShapes();
    return result;
}

void SplitTrayPanel::applyShapes() {
    // Until the native window exists there is nothing to shape; the `Show` event calls this again.
    if (!isVisible() || !testAttribute(Qt::WA_WState_Created)) return;
    const auto window = static_cast<std::uintptr_t>(winId());
    // Clicks always pass through: the controller follows the pointer itself.
    WindowInput::setInputShape(window, {});
    if (composited_) return;
    const QRectF bounds(QPointF(0, 0), QSizeF(size()));
    const QPainterPath path = SplitTrayView::outline(model_.appearance().style, model_.anchorSize().height, bounds);
    // The curved path is flattened to a polygon, so the cut follows its segments.
    const QRegion region(path.toFillPolygon().toPolygon(), Qt::WindingFill);
    // Only the bounding shape is cached; the empty input shape is set again on every call.
    if (applied_ == region) return;
    // The region is in window points; `deviceRects` scales it by the pixel ratio for the native
    // call.
    WindowInput::setBoundingShape(window, WindowInput::deviceRects(region, devicePixelRatioF()));
    applied_ = region;
}

}  // namespace kelo
