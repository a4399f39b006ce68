/*
 * Implements the calculator's own fonts, colours and backgrounds. Fonts come from the kit's
 * keloFont, or from the system monospaced font for the field and the examples. styleInputField
 * turns a QLineEdit into a frameless, transparent field with white text. The two paint helpers
 * fill rounded rectangles using the radii from the header and leave the painter's state as they
 * found it.
 */
#include "Kelo/calculator/CalculatorStyle.hpp"

#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloFont.hpp"

#include <QFontDatabase>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QtMath>

namespace kelo {

namespace {

// Uses the platform's fixed-pitch font at a rounded pixel size of at least 1, so 22.4 gives 22 and
// 0.3 gives 1; the weight is forced to Normal whatever the system font uses.
QFont monoFont(double pixelSize) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setWeight(QFont::Normal);
    return font;
}

}  // namespace

QColor CalculatorStyle::copiedColor() {
    return QColor(48, 209, 88);
}
QColor CalculatorStyle::failureColor() {
    return QColor(255, 159, 10);
}

QFont CalculatorStyle::inputFont() {
    return monoFont(22);
}
QFont CalculatorStyle::valueFont(double pixelSize) {
    return keloFont(pixelSize, QFont::DemiBold);
}
QFont CalculatorStyle::detailFont() {
    return keloFont(11);
}
QFont CalculatorStyle::failureFont() {
    return keloFont(11);
}
QFont CalculatorStyle::cardHeaderFont() {
    return keloFont(11);
}
QFont CalculatorStyle::exampleFont() {
    return monoFont(12);
}
QFont CalculatorStyle::historyResultFont() {
    return keloFont(11, QFont::Medium);
}

void CalculatorStyle::styleInputField(QLineEdit& field) {
    field.setFrame(false);
    field.setFont(inputFont());
    field.setAttribute(Qt::WA_MacShowFocusRect, false);
    field.setAutoFillBackground(false);
    QPalette palette = field.palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Window, Qt::transparent);
    palette.setColor(QPalette::Text, Qt::white);
    // The prompt is white at 35% and the selection white at 28%, so both stay faint on the dark
    // field fill.
    palette.setColor(QPalette::PlaceholderText, QColor::fromRgbF(1, 1, 1, 0.35f));
    palette.setColor(QPalette::Highlight, QColor::fromRgbF(1, 1, 1, 0.28f));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    field.setPalette(palette);
    // The style sheet repeats the transparent background and removes border and padding, so the
    // widget style draws no frame or inset around the text.
    field.setStyleSheet("QLineEdit { background: transparent; border: none; padding: 0; }");
}

void CalculatorStyle::paintFieldBackground(QPainter& painter, const QRectF& rect) {
    // save and restore keep the caller's pen, brush and render hints unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(KeloColor::fill());
    painter.drawRoundedRect(rect, fieldCornerRadius, fieldCornerRadius);
    painter.restore();
}

void CalculatorStyle::paintCardBackground(QPainter& painter, const QRectF& rect, bool reduceTransparency) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect, cardCornerRadius, cardCornerRadius);
    // Nothing blurs the keys under a card, so its material is opaque: no glyph
    // behind may show through its text. (Reduce Transparency asks no more.)
    (void)reduceTransparency;
    // An opaque grey base under a 55% black layer gives a dark fill with no transparency left, so
    // nothing behind the card shows through its text.
    painter.fillPath(shape, QColor(58, 58, 62));
    painter.fillPath(shape, QColor::fromRgbF(0, 0, 0, 0.55f));
    painter.restore();
}

}  // namespace kelo
