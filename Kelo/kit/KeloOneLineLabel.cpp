/*
 * Keeps the full text in QLabel's text and draws it itself, elided to the contents rectangle with
 * the chosen mode. The stored text therefore never changes with the width. Each text change and
 * each resize recomputes whether the text is cut, then sets or clears the tooltip.
 */
#include "Kelo/kit/KeloOneLineLabel.hpp"

#include <QPainter>
#include <QStyle>
#include <QTextDocument>

namespace kelo {

KeloOneLineLabel::KeloOneLineLabel(QWidget* parent) : KeloOneLineLabel(QString(), parent) {}

KeloOneLineLabel::KeloOneLineLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    // Ignored horizontally, together with the zero minimum width below, so layouts can shrink the
    // label past its text.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setFullText(text);
}

void KeloOneLineLabel::setFullText(const QString& text) {
    // Equal text returns before setText, so no relayout or tooltip update runs.
    if (text == this->text()) return;
    setText(text);
    updateToolTip();
}

bool KeloOneLineLabel::isElided() const {
    // Compares the unelided advance with the contents width. For example, 120 pixels of text in a
    // 100-pixel box counts as elided.
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

void KeloOneLineLabel::setElideMode(Qt::TextElideMode mode) {
    elideMode_ = mode;
    update();
}

QString KeloOneLineLabel::shownText() const {
    return fontMetrics().elidedText(text(), elideMode_, contentsRect().width());
}

QSize KeloOneLineLabel::minimumSizeHint() const {
    // Keeps QLabel's minimum height for the font but drops the minimum width to zero.
    return {0, QLabel::minimumSizeHint().height()};
}

void KeloOneLineLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    const QRect box = contentsRect();
    // QLabel's alignment still applies. TextSingleLine draws any newline as a space.
    painter.drawText(box, static_cast<int>(alignment()) | Qt::TextSingleLine, shownText());
}

void KeloOneLineLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    updateToolTip();
}

void KeloOneLineLabel::updateToolTip() {
    if (!isElided()) {
        setToolTip(QString());
    } else if (Qt::mightBeRichText(text())) {
        // Qt reads a tooltip that looks like markup as rich text: escape it.
        setToolTip("<p style='white-space:pre'>" + text().toHtmlEscaped() + "</p>");
    } else {
        setToolTip(text());
    }
}

}  // namespace kelo
