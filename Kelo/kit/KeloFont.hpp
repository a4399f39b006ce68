#pragma once

#include <QFont>

namespace kelo {

// The interface's fonts, sized in points of the layout (logical pixels), as
// every other length here. The desktop has no rounded system design; the
// default family stands in for it.
QFont keloFont(double points, QFont::Weight weight = QFont::Normal);

}  // namespace kelo
