#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>

class QLineEdit;
class QPainter;

// The look decisions that are the calculator tab's own: its fonts, colours,
// field and card. Buttons, keys, symbols and hover fills come from the kit.
namespace kelo::CalculatorStyle {

// Sizes are logical pixels, one per point of the original design.
inline constexpr double toolButtonSize = 28;
inline constexpr double toolSymbolPoints = 13;
inline constexpr double fieldCornerRadius = 10;
inline constexpr int fieldHorizontalMargin = 12;
inline constexpr double cardCornerRadius = 10;
inline constexpr int cardWidth = 260;
inline constexpr int cardMargin = 8;
inline constexpr int cardTopOffset = 48;
inline constexpr int cardSpacing = 2;
inline constexpr double rowHighlightRadius = 6;
inline constexpr int fadeMilliseconds = 120;

QColor copiedColor();  // the system green
QColor failureColor();  // the system orange

QFont inputFont();  // monospaced 22
QFont valueFont(double pixelSize);  // the result: 28 semibold, shrinks to fit
inline constexpr double valueFontSize = 28;
QFont detailFont();  // 11 regular
QFont failureFont();  // 11 regular
QFont cardHeaderFont();  // 11 regular
QFont exampleFont();  // monospaced 12
QFont historyResultFont();  // 11 medium

// The single-line field: no frame, no background, white text, faint prompt.
void styleInputField(QLineEdit& field);

void paintFieldBackground(QPainter& painter, const QRectF& rect);
// A stand-in for the material under black 0.55; opaque with Reduce Transparency on.
void paintCardBackground(QPainter& painter, const QRectF& rect, bool reduceTransparency);

}  // namespace kelo::CalculatorStyle
