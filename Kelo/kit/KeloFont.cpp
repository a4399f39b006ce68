/*
 * Builds a font from the application default, with a pixel size rounded from points and never
 * below 1. For example, 0.4 gives 1 and 12.6 gives 13.
 */
#include "Kelo/kit/KeloFont.hpp"

#include <QGuiApplication>
#include <QtMath>

namespace kelo {

QFont keloFont(double points, QFont::Weight weight) {
    QFont font = QGuiApplication::font();
    font.setPixelSize(std::max(1, qRound(points)));
    font.setWeight(weight);
    return font;
}

}  // namespace kelo
