#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QScrollBar;
class QWidget;

// The look decisions of the Notes tab that the kit does not already make.
namespace kelo::NotesStyle {

// The editor: system 13, or monospaced 12.5 (in layout points, like every length here).
QFont editorFont(bool monospaced, const QWidget& editor);

// The note editor: transparent, white text, no frame, its own thin scroll bar.
void styleEditor(QPlainTextEdit& editor);
// A thin light scroll bar for the dark panel.
void styleScrollBar(QScrollBar& bar);
// A label of plain text (never read as markup) in a font and colour.
void styleLabel(QLabel& label, const QFont& font, const QColor& color);

// Line breaks, tabs and other control characters shown as spaces, for one-line rows.
QString oneLine(const QString& text);
// The text with its first character upper-cased ("Arquivo grande demais…").
QString capitalizedFirst(const QString& text);

}  // namespace kelo::NotesStyle
