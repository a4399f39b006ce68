/*
 * Builds one style sheet for thin translucent scroll bars and puts it on each bar of a scroll
 * area. It also takes keyboard focus from the area and its bars. The sheet is built on first use
 * and shared by every bar styled after that.
 */
#include "Kelo/kit/KeloScrollBars.hpp"

#include "Kelo/kit/KeloColor.hpp"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QString>

namespace kelo {

namespace {

// Writes all four channels as integers 0–255, alpha included, inside a CSS rgba().
QString rgba(const QColor& c) {
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// The sheet is set on the bar alone, so nothing else in the panel changes its look.
QString sheet() {
    const QString handle = rgba(QColor::fromRgbF(1, 1, 1, 0.28f));
    const QString hover = rgba(QColor::fromRgbF(1, 1, 1, 0.45f));
    const QString t = QString::number(KeloScrollBars::thickness);
    // %1 is the thickness, %2 the resting handle and %3 the hovered one. The add-line and sub-line
    // rules shrink the arrow buttons to nothing, and the clear page areas leave only the handle
    // drawn.
    return QStringLiteral(
               "QScrollBar:vertical { background: transparent; width: %1px; margin: 0; border: none; }"
               "QScrollBar:horizontal { background: transparent; height: %1px; margin: 0; border: none; }"
               "QScrollBar::handle:vertical { background: %2; border-radius: 3px; min-height: 24px; margin: 2px 1px; }"
               "QScrollBar::handle:horizontal { background: %2; border-radius: 3px; min-width: 24px; margin: 1px 2px; }"
               "QScrollBar::handle:hover { background: %3; }"
               "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }"
               "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
        .arg(t, handle, hover);
}

}  // namespace

void KeloScrollBars::style(QScrollBar* bar) {
    if (!bar) return;
    // Static local, so the sheet string is built once and reused for every later bar.
    static const QString shared = sheet();
    // Only the bar gets the sheet, so its parent's look stays as it was.
    bar->setStyleSheet(shared);
    bar->setFocusPolicy(Qt::NoFocus);
}

// A null area is ignored. Otherwise both bars are styled, even one that is currently hidden.
void KeloScrollBars::apply(QAbstractScrollArea* area) {
    if (!area) return;
    area->setFocusPolicy(Qt::NoFocus);
    style(area->verticalScrollBar());
    style(area->horizontalScrollBar());
}

}  // namespace kelo
