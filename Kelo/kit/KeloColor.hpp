#pragma once

#include <QColor>
#include <QString>

// The shared palette: white at fixed opacities over dark surfaces.
namespace kelo::KeloColor {

inline QColor primary() {
    return QColor(255, 255, 255);
}
inline QColor secondary() {
    return QColor::fromRgbF(1, 1, 1, 0.65f);
}
inline QColor tertiary() {
    return QColor::fromRgbF(1, 1, 1, 0.45f);
}
inline QColor fill() {
    return QColor::fromRgbF(1, 1, 1, 0.10f);
}
inline QColor fillHover() {
    return QColor::fromRgbF(1, 1, 1, 0.20f);
}
// The system orange of warnings and failed saves.
inline QColor orange() {
    return QColor(255, 159, 10);
}
// The system green of running breaks and success, as it reads on dark surfaces.
inline QColor green() {
    return QColor(48, 209, 88);
}
// The desktop's text colour, for views outside the dark surfaces.
QColor label();
// The user's accent colour: the desktop palette's highlight.
QColor accent();
// The accent for text on the dark surfaces: at least as light as needed to
// read there (HSL lightness 0.7 or more).
QColor accentText();

// A style sheet's text colour rule for `color`, its alpha kept.
inline QString textStyle(const QColor& color) {
    return QStringLiteral("color: ") + color.name(QColor::HexArgb);
}

}  // namespace kelo::KeloColor
