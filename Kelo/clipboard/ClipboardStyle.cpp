/*
 * Sets a label to show plain text in a given font and window-text colour, changing only that
 * palette role.
 */
#include "Kelo/clipboard/ClipboardStyle.hpp"

#include <QPalette>

namespace kelo {

void ClipboardStyle::styleLabel(QLabel& label, const QFont& font, const QColor& color) {
    label.setTextFormat(Qt::PlainText);
    label.setFont(font);
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, color);
    label.setPalette(palette);
}

}  // namespace kelo
