#include "Kelo/kit/KeloSettingsPage.hpp"

#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloFont.hpp"
#include "Kelo/kit/KeloScrollBars.hpp"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QVBoxLayout>

namespace kelo {

KeloSettingsPage::KeloSettingsPage(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    KeloScrollBars::apply(this);
    viewport()->setAutoFillBackground(false);
    body_ = new QWidget;
    column_ = new QVBoxLayout(body_);
    column_->setContentsMargins(20, 20, 20, 20);
    column_->setSpacing(20);
    column_->addStretch(1);
    setWidget(body_);
    // setWidget turns the body's background filling on; the surface must show through.
    body_->setAutoFillBackground(false);
    // Wheel events go to the control under the pointer before its parents, so
    // the page must see them first: at the application, for its own body only.
    qApp->installEventFilter(this);
}

bool KeloSettingsPage::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::Wheel && type != QEvent::Polish) return QScrollArea::eventFilter(watched, event);
    auto* control = qobject_cast<QWidget*>(watched);
    const bool valueControl = qobject_cast<QComboBox*>(watched) || qobject_cast<QAbstractSlider*>(watched) ||
                              qobject_cast<QAbstractSpinBox*>(watched);
    if (!control || !valueControl || !body_->isAncestorOf(control)) return QScrollArea::eventFilter(watched, event);
    if (type == QEvent::Polish) {
        // A drop-down takes the focus from a wheel before anyone sees the
        // wheel: only a click or Tab may give it.
        if ((control->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus) control->setFocusPolicy(Qt::StrongFocus);
    } else if (!control->hasFocus()) {
        // Unhandled: the event goes on to the control's parents and scrolls the page.
        event->ignore();
        return true;
    }
    return QScrollArea::eventFilter(watched, event);
}

void KeloSettingsPage::add(QWidget* widget) {
    if (!widget) return;
    // Before the closing stretch, which keeps a short page at the top.
    column_->insertWidget(column_->count() - 1, widget);
    // On a page already on screen it shows now, not a turn later (as the layout would have it).
    if (body_->isVisible() && !(widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide))) {
        widget->show();
    }
}

KeloSettingsHelp::KeloSettingsHelp(const std::string& text, QWidget* parent)
    : KeloOneLineLabel(QString::fromStdString(text), parent) {
    setFont(keloFont(11));
    // The cut text is painted with the palette's colour.
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, KeloColor::secondary());
    setPalette(colours);
}

KeloSettingsWarning::KeloSettingsWarning(const std::string& text, QWidget* parent)
    : QLabel(QString::fromStdString(text), parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setFont(keloFont(11));
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, KeloColor::orange());
    setPalette(colours);
}

}  // namespace kelo
