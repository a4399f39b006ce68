#include "Kelo/kit/KeloColor.hpp"

#include <QGuiApplication>
#include <QPalette>

namespace kelo {

QColor KeloColor::label() {
    return QGuiApplication::palette().color(QPalette::WindowText);
}

}  // namespace kelo
