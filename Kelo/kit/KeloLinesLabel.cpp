/*
 * Wraps its text into at most maxLines lines with QTextLayout and elides the final line. It fixes
 * its own height to the line count times the font's line spacing. Width, text and font changes
 * each rerun fitHeight. paintEvent recomputes the same lines at the current width, so what is
 * drawn matches the reserved height.
 */
#include "Kelo/kit/KeloLinesLabel.hpp"

#include "Kelo/kit/KeloColor.hpp"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

namespace kelo {

KeloLinesLabel::KeloLinesLabel(int maxLines, QWidget* parent)
    : QWidget(parent),
      maxLines_(std::max(1, maxLines)),
      color_(KeloColor::primary()) {
    // Ignored horizontally, so the label takes whatever width the layout gives it. Fixed
    // vertically, because fitHeight sets the height.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    fitHeight();
}

void KeloLinesLabel::fitHeight() {
    // As many lines as the text takes at this width: the row grows to show them.
    const int height = heightForWidth(width() > 0 ? width() : 10000);
    // Checking minimumHeight as well catches a widget whose current height already matches but was
    // never fixed.
    if (height != this->height() || minimumHeight() != height) setFixedHeight(height);
}

void KeloLinesLabel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitHeight();
}

void KeloLinesLabel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    fitHeight();
    update();
}

void KeloLinesLabel::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    update();
}

QStringList KeloLinesLabel::linesFor(int width) const {
    QStringList lines;
    if (text_.isEmpty() || width <= 0) return lines;
    const QFontMetrics metrics(font());
    QTextLayout layout(text_, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    // Example: maxLines 2 and text needing four lines gives two lines. The first is the trimmed
    // first wrapped line. The second is everything from the second line's start, simplified to one
    // line and elided to the width.
    while (lines.size() < maxLines_) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        if (lines.size() == maxLines_ - 1) {
            // The last line holds the rest, cut with "…" when it does not fit.
            lines << metrics.elidedText(text_.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            break;
        }
        lines << text_.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

int KeloLinesLabel::heightForWidth(int width) const {
    // Empty text still reserves one line. For example, a lineSpacing of 17 gives 17.
    const int count = std::max<qsizetype>(1, linesFor(width).size());
    return QFontMetrics(font()).lineSpacing() * count;
}

QSize KeloLinesLabel::sizeHint() const {
    // Reports zero width and the fixed height, so the label never pushes its row wider.
    return {0, height()};
}

QSize KeloLinesLabel::minimumSizeHint() const {
    return {0, height()};
}

void KeloLinesLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(color_);
    const int spacing = QFontMetrics(font()).lineSpacing();
    int y = 0;
    for (const QString& line : linesFor(width())) {
        painter.drawText(QRect(0, y, width(), spacing), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
        y += spacing;
    }
}

void KeloLinesLabel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) fitHeight();
}

}  // namespace kelo
