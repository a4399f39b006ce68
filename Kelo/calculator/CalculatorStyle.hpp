#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>

class QLineEdit;
class QPainter;

// Every look decision of the calculator tab: fonts, colours, symbols and the
// painting of its field, buttons, key caps and cards. The widgets only call in
// here, so the tab can move to the shared visual kit by changing this file.
namespace kelo::CalculatorStyle {

// The symbols the tab draws, as small vector pictures.
enum class Symbol {
    history,  // clock with a circling arrow
    examples,  // question mark in a circle
    keypad,  // three-by-three grid
    copy,  // two overlapping sheets
    copied,  // check mark
    warning,  // filled triangle with an exclamation mark
    backspace,  // delete-left key
};

// Sizes are logical pixels, one per point of the original design.
inline constexpr int toolButtonSize = 28;
inline constexpr int toolSymbolSize = 15;
inline constexpr double fieldCornerRadius = 10;
inline constexpr int fieldHorizontalMargin = 12;
inline constexpr double keyCornerRadius = 8;
inline constexpr double cardCornerRadius = 10;
inline constexpr int cardWidth = 260;
inline constexpr int cardMargin = 8;
inline constexpr int cardTopOffset = 48;
inline constexpr int cardSpacing = 2;
inline constexpr double rowHighlightRadius = 6;
inline constexpr int fadeMilliseconds = 120;
inline constexpr double toolPressedScale = 0.92;
inline constexpr double keyPressedScale = 0.96;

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
QFont keyLabelFont();  // 15 medium
QFont symbolFont(double pixelSize);

// The single-line field: no frame, no background, white text, faint prompt.
void styleInputField(QLineEdit& field);

void drawSymbol(QPainter& painter, const QRectF& box, Symbol symbol, const QColor& color);

void paintFieldBackground(QPainter& painter, const QRectF& rect);
// A round icon button: the symbol, a faint circle while hovered, smaller while pressed.
void paintToolButton(QPainter& painter, const QRectF& rect, Symbol symbol, bool active, bool hovered, bool pressed,
                     bool reduceMotion);
// A keypad key cap; `label` empty means the backspace symbol.
void paintKeyCap(QPainter& painter, const QRectF& rect, const QString& label, bool emphasized, bool hovered,
                 bool pressed, bool reduceMotion);
void paintCardBackground(QPainter& painter, const QRectF& rect);
// The fill behind a row under the pointer.
void paintHoverHighlight(QPainter& painter, const QRectF& rect);

}  // namespace kelo::CalculatorStyle
