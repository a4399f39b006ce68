#pragma once

#include "Kelo/testing/HelperPrograms.hpp"

#include <QApplication>
#include <QPoint>
#include <QWidget>

namespace kelo::testing {

// A real click, with the X server's pointer, at the middle of `widget`.
inline bool clickCentre(const QWidget* widget) {
    const QPoint at = widget->mapToGlobal(widget->rect().center());
    return xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
}

// The first visible widget of type T in the visible top-level windows (a
// window itself counts), or null.
template <typename T>
T* firstVisible() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        if (auto* self = qobject_cast<T*>(top)) return self;
        for (T* found : top->findChildren<T*>()) {
            if (found->isVisible()) return found;
        }
    }
    return nullptr;
}

}  // namespace kelo::testing
