#pragma once

class QAbstractScrollArea;
class QScrollBar;
class QString;

namespace kelo {

// Scroll areas on the dark surfaces: a thin white capsule on a clear track,
// without arrow buttons, instead of the desktop theme's light bar; and no
// keyboard focus, so a click on a button inside never takes the keyboard from
// the text field that has it.
namespace KeloScrollBars {

void apply(QAbstractScrollArea* area);
void style(QScrollBar* bar);
// The bar's width in points, track included.
inline constexpr int thickness = 8;

}  // namespace KeloScrollBars

}  // namespace kelo
