/*
 * Paints a fading rounded highlight on a widget from an event filter installed on it. Enter and
 * Leave events set a target of 1 or 0 for an animated value, and each animation step schedules a
 * repaint. On the widget's Paint event the filter fills its rect while the value is above zero. It
 * then returns false, so the widget's own painting still runs and lands on top.
 */
#include "Kelo/kit/HoverHighlight.hpp"

#include "Kelo/kit/KeloColor.hpp"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace kelo {

HoverHighlight* HoverHighlight::install(QWidget* widget, double cornerRadius) {
    // A null widget installs nothing and returns null.
    return widget ? new HoverHighlight(widget, cornerRadius) : nullptr;
}

// The widget is the QObject parent, so the highlight is deleted with it.
HoverHighlight::HoverHighlight(QWidget* widget, double cornerRadius)
    : QObject(widget),
      widget_(widget),
      cornerRadius_(cornerRadius) {
    widget->setAttribute(Qt::WA_Hover);
    widget->installEventFilter(this);
    fill_.onChange = [this] {
        // widget_ is a QPointer, so steps that arrive after the widget is gone do nothing.
        if (widget_) widget_->update();
    };
}

bool HoverHighlight::eventFilter(QObject* watched, QEvent* event) {
    if (watched != widget_) return false;
    switch (event->type()) {
        case QEvent::Enter:
        case QEvent::Leave: {
            const bool hovering = event->type() == QEvent::Enter;
            // A repeated Enter or Leave leaves the running fade alone.
            if (hovering != hovering_) {
                hovering_ = hovering;
                fill_.animateTo(hovering ? 1 : 0, MotionCurve::easeOut(0.12));
            }
            break;
        }
        case QEvent::Paint:
            if (fill_.value() > 0) {
                // Painting is allowed here: the widget is inside its paint event.
                QPainter painter(widget_);
                painter.setRenderHint(QPainter::Antialiasing);
                QColor color = KeloColor::fill();
                // The fill colour's alpha is scaled by the progress: 0.10 at progress 0.5 gives
                // 0.05.
                color.setAlphaF(color.alphaF() * static_cast<float>(fill_.value()));
                QPainterPath path;
                path.addRoundedRect(QRectF(widget_->rect()), cornerRadius_, cornerRadius_);
                painter.fillPath(path, color);
            }
            break;
        default:
            break;
    }
    return false;
}

}  // namespace kelo
