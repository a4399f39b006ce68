#include "Kelo/calculator/CalculatorStyle.hpp"

#include "Kelo/kit/KeloColor.hpp"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QtMath>

namespace kelo {

namespace {

QFont sansFont(double pixelSize, QFont::Weight weight) {
    QFont font = QGuiApplication::font();
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setWeight(weight);
    return font;
}

QFont monoFont(double pixelSize) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setWeight(QFont::Normal);
    return font;
}

QRectF scaled(const QRectF& rect, double factor) {
    const QPointF c = rect.center();
    return QRectF(c.x() - rect.width() * factor / 2, c.y() - rect.height() * factor / 2, rect.width() * factor,
                  rect.height() * factor);
}

// The symbols are drawn on a 16 × 16 grid centred in the box.
class SymbolCanvas {
public:
    SymbolCanvas(QPainter& painter, const QRectF& box, const QColor& color) : p_(painter) {
        const double side = qMin(box.width(), box.height());
        p_.save();
        p_.setRenderHint(QPainter::Antialiasing);
        p_.translate(box.center().x() - side / 2, box.center().y() - side / 2);
        p_.scale(side / 16.0, side / 16.0);
        pen_ = QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p_.setPen(pen_);
        p_.setBrush(Qt::NoBrush);
    }
    ~SymbolCanvas() { p_.restore(); }
    QPainter& painter() { return p_; }
    QColor color() const { return pen_.color(); }

private:
    QPainter& p_;
    QPen pen_;
};

void drawHistory(SymbolCanvas& c) {
    QPainter& p = c.painter();
    const QRectF circle(2.5, 2.5, 11, 11);
    // An arc open at the upper left, its end carrying the arrow head.
    p.drawArc(circle, 150 * 16, -300 * 16);
    const double a = qDegreesToRadians(150.0);
    const QPointF tip(8 + 5.5 * std::cos(a), 8 - 5.5 * std::sin(a));
    p.drawLine(tip, tip + QPointF(-0.2, -3.0));
    p.drawLine(tip, tip + QPointF(2.8, 0.6));
    p.drawLine(QPointF(8, 5), QPointF(8, 8));
    p.drawLine(QPointF(8, 8), QPointF(10.2, 9.6));
}

void drawExamples(SymbolCanvas& c) {
    QPainter& p = c.painter();
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    QPainterPath hook;
    hook.moveTo(5.9, 6.2);
    hook.cubicTo(5.9, 3.4, 10.3, 3.4, 10.3, 6.1);
    hook.cubicTo(10.3, 7.9, 8.0, 8.0, 8.0, 9.9);
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(c.color());
    p.drawEllipse(QPointF(8, 12), 0.95, 0.95);
}

void drawKeypad(SymbolCanvas& c) {
    QPainter& p = c.painter();
    p.setPen(Qt::NoPen);
    p.setBrush(c.color());
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            p.drawRoundedRect(QRectF(1.5 + col * 4.7, 1.5 + row * 4.7, 3.6, 3.6), 0.8, 0.8);
        }
    }
}

void drawCopy(SymbolCanvas& c) {
    QPainter& p = c.painter();
    QPen pen = p.pen();
    pen.setWidthF(1.3);
    p.setPen(pen);
    p.drawRoundedRect(QRectF(5.5, 5, 8.5, 10), 1.6, 1.6);
    QPainterPath back;
    back.moveTo(3.5, 11);
    back.lineTo(2.8, 11);
    back.arcTo(QRectF(2, 8, 3.2, 3.2), 270, -90);  // small rounding at the lower left
    back.lineTo(2, 2.6);
    back.arcTo(QRectF(2, 1, 3.2, 3.2), 180, -90);
    back.lineTo(9, 1);
    back.arcTo(QRectF(8.8, 1, 3.2, 3.2), 90, -90);
    back.lineTo(12, 3.2);
    p.drawPath(back);
}

void drawCopied(SymbolCanvas& c) {
    QPainter& p = c.painter();
    QPen pen = p.pen();
    pen.setWidthF(1.9);
    p.setPen(pen);
    const QPointF points[] = {{2.6, 8.6}, {6.2, 12.2}, {13.4, 3.8}};
    p.drawPolyline(points, 3);
}

void drawWarning(SymbolCanvas& c) {
    QPainter& p = c.painter();
    QPainterPath triangle;
    triangle.moveTo(8, 1.4);
    triangle.lineTo(15.2, 14.2);
    triangle.lineTo(0.8, 14.2);
    triangle.closeSubpath();
    QPen pen = p.pen();
    pen.setWidthF(1.2);
    p.setPen(pen);
    p.setBrush(c.color());
    p.drawPath(triangle);
    const QColor mark(0, 0, 0, 220);
    p.setPen(QPen(mark, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 5.6), QPointF(8, 9.6));
    p.setPen(Qt::NoPen);
    p.setBrush(mark);
    p.drawEllipse(QPointF(8, 12), 0.95, 0.95);
}

void drawBackspace(SymbolCanvas& c) {
    QPainter& p = c.painter();
    QPen pen = p.pen();
    pen.setWidthF(1.3);
    p.setPen(pen);
    QPainterPath key;
    key.moveTo(5.2, 3);
    key.lineTo(14.5, 3);
    key.lineTo(14.5, 13);
    key.lineTo(5.2, 13);
    key.lineTo(0.8, 8);
    key.closeSubpath();
    p.drawPath(key);
    p.drawLine(QPointF(7.6, 5.8), QPointF(11.8, 10.2));
    p.drawLine(QPointF(11.8, 5.8), QPointF(7.6, 10.2));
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
    return sansFont(pixelSize, QFont::DemiBold);
}
QFont CalculatorStyle::detailFont() {
    return sansFont(11, QFont::Normal);
}
QFont CalculatorStyle::failureFont() {
    return sansFont(11, QFont::Normal);
}
QFont CalculatorStyle::cardHeaderFont() {
    return sansFont(11, QFont::Normal);
}
QFont CalculatorStyle::exampleFont() {
    return monoFont(12);
}
QFont CalculatorStyle::historyResultFont() {
    return sansFont(11, QFont::Medium);
}
QFont CalculatorStyle::keyLabelFont() {
    return sansFont(15, QFont::Medium);
}
QFont CalculatorStyle::symbolFont(double pixelSize) {
    return sansFont(pixelSize, QFont::Medium);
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
    palette.setColor(QPalette::PlaceholderText, QColor::fromRgbF(1, 1, 1, 0.35f));
    palette.setColor(QPalette::Highlight, QColor::fromRgbF(1, 1, 1, 0.28f));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    field.setPalette(palette);
    field.setStyleSheet("QLineEdit { background: transparent; border: none; padding: 0; }");
}

void CalculatorStyle::drawSymbol(QPainter& painter, const QRectF& box, Symbol symbol, const QColor& color) {
    SymbolCanvas canvas(painter, box, color);
    switch (symbol) {
        case Symbol::history:
            drawHistory(canvas);
            break;
        case Symbol::examples:
            drawExamples(canvas);
            break;
        case Symbol::keypad:
            drawKeypad(canvas);
            break;
        case Symbol::copy:
            drawCopy(canvas);
            break;
        case Symbol::copied:
            drawCopied(canvas);
            break;
        case Symbol::warning:
            drawWarning(canvas);
            break;
        case Symbol::backspace:
            drawBackspace(canvas);
            break;
    }
}

void CalculatorStyle::paintFieldBackground(QPainter& painter, const QRectF& rect) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(KeloColor::fill());
    painter.drawRoundedRect(rect, fieldCornerRadius, fieldCornerRadius);
    painter.restore();
}

void CalculatorStyle::paintToolButton(QPainter& painter, const QRectF& rect, Symbol symbol, bool active, bool hovered,
                                      bool pressed, bool reduceMotion) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = pressed && !reduceMotion ? scaled(rect, toolPressedScale) : rect;
    if (hovered) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(KeloColor::fill());
        painter.drawEllipse(r);
    }
    const double side = toolSymbolSize * (r.width() / rect.width());
    const QRectF box(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    drawSymbol(painter, box, symbol, active ? KeloColor::primary() : KeloColor::secondary());
    painter.restore();
}

void CalculatorStyle::paintKeyCap(QPainter& painter, const QRectF& rect, const QString& label, bool emphasized,
                                  bool hovered, bool pressed, bool reduceMotion) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = pressed && !reduceMotion ? scaled(rect, keyPressedScale) : rect;
    double alpha = emphasized ? 0.18 : 0.08;
    if (hovered) alpha += 0.04;
    if (pressed) alpha += 0.08;
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.06f), 1));
    painter.setBrush(QColor::fromRgbF(1, 1, 1, static_cast<float>(alpha)));
    painter.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), keyCornerRadius, keyCornerRadius);
    if (label.isEmpty()) {
        const double side = 15;
        drawSymbol(painter, QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side), Symbol::backspace,
                   KeloColor::primary());
    } else {
        painter.setPen(KeloColor::primary());
        painter.setFont(keyLabelFont());
        painter.drawText(r, Qt::AlignCenter, label);
    }
    painter.restore();
}

void CalculatorStyle::paintCardBackground(QPainter& painter, const QRectF& rect) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // No blur behind the panel here: a thin grey stands in for the material.
    painter.setBrush(QColor(58, 58, 62, 210));
    painter.drawRoundedRect(rect, cardCornerRadius, cardCornerRadius);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.55f));
    painter.drawRoundedRect(rect, cardCornerRadius, cardCornerRadius);
    painter.restore();
}

void CalculatorStyle::paintHoverHighlight(QPainter& painter, const QRectF& rect) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(KeloColor::fill());
    painter.drawRoundedRect(rect, rowHighlightRadius, rowHighlightRadius);
    painter.restore();
}

}  // namespace kelo
