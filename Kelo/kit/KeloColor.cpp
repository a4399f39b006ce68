/*
 * Reads label and accent colours from the desktop palette. accentText keeps the accent's hue and
 * saturation but raises its HSL lightness to at least 0.7.
 */
#include "Kelo/kit/KeloColor.hpp"

#include <algorithm>
#include <QGuiApplication>
#include <QPalette>

namespace kelo {

QColor KeloColor::label() {
    return QGuiApplication::palette().color(QPalette::WindowText);
}

QColor KeloColor::accent() {
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

QColor KeloColor::accentText() {
    const QColor hsl = accent().toHsl();
    return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), std::max(hsl.lightnessF(), 0.7f));
}

}  // namespace kelo
