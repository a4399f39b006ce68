#pragma once

#include <QColor>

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
// The desktop's text colour, for views outside the dark surfaces.
QColor label();

}  // namespace kelo::KeloColor
