#pragma once

#include <QColor>
#include <QLabel>
#include <QWidget>

class QPainter;

namespace kelo {

// The small drawing helpers the Clipboard tab's views share.
namespace ClipboardStyle {

// Plain text in a font and colour, no background.
void styleLabel(QLabel& label, const QFont& font, const QColor& color);

}  // namespace ClipboardStyle

}  // namespace kelo
