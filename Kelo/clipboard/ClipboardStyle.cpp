#include "Kelo/clipboard/ClipboardStyle.hpp"

#include "Kelo/kit/KeloColor.hpp"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

namespace kelo {

void ClipboardStyle::styleLabel(QLabel& label, const QFont& font, const QColor& color) {
    label.setTextFormat(Qt::PlainText);
    label.setFont(font);
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, color);
    label.setPalette(palette);
}

ClipboardLinesLabel::ClipboardLinesLabel(int maxLines, QWidget* parent)
    : QWidget(parent),
      maxLines_(std::max(1, maxLines)),
      color_(KeloColor::primary()) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    fitHeight();
}

void ClipboardLinesLabel::fitHeight() {
    // As many lines as the text takes at this width: the row grows to show them.
    const int height = heightForWidth(width() > 0 ? width() : 10000);
    if (height != this->height() || minimumHeight() != height) setFixedHeight(height);
}

void ClipboardLinesLabel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitHeight();
}

void ClipboardLinesLabel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    fitHeight();
    update();
}

void ClipboardLinesLabel::setColor(const QColor& color) {
    color_ = color;
    update();
}

QStringList ClipboardLinesLabel::linesFor(int width) const {
    QStringList lines;
    if (text_.isEmpty() || width <= 0) return lines;
    const QFontMetrics metrics(font());
    QTextLayout layout(text_, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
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

int ClipboardLinesLabel::heightForWidth(int width) const {
    const int count = std::max<qsizetype>(1, linesFor(width).size());
    return QFontMetrics(font()).lineSpacing() * count;
}

QSize ClipboardLinesLabel::sizeHint() const {
    return {0, height()};
}

QSize ClipboardLinesLabel::minimumSizeHint() const {
    return {0, height()};
}

void ClipboardLinesLabel::paintEvent(QPaintEvent*) {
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

void ClipboardLinesLabel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) fitHeight();
}

}  // namespace kelo
