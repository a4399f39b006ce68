/*
 * Stateless helpers that give the Notes tab its look: the editor's font, a transparent borderless
 * editor with a thin scroll bar, plain-text labels, and two text shapers for list rows and
 * messages. Callers such as NotesTabView build their widgets and then pass them here. Nothing is
 * cached, so calling a helper again simply reapplies the same settings.
 */
#include "Kelo/notes/NotesStyle.hpp"

#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloFont.hpp"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringView>
#include <QTextBoundaryFinder>

namespace kelo {

namespace {

// Builds the rgba() form that Qt style sheets read, with alpha as a fraction, e.g. alpha 128
// becomes about 0.502.
QString cssColor(const QColor& c) {
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

}  // namespace

QFont NotesStyle::editorFont(bool monospaced, const QWidget& editor) {
    // The proportional face is the kit's font at 13, with no resolution work needed.
    if (!monospaced) return keloFont(13);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Pixel sizes are whole numbers; 12.5 goes through the point size at the editor's resolution.
    const double dpi = editor.logicalDpiY() > 0 ? editor.logicalDpiY() : 96.0;
    // Worked through at 96 dpi: 12.5 × 72 / 96 = 9.375 pt, which renders as 12.5 pixels. A
    // non-positive logical dpi falls back to 96 so the division always has a usable divisor.
    font.setPointSizeF(12.5 * 72.0 / dpi);
    // Forces regular weight whatever weight the system's fixed font comes with.
    font.setWeight(QFont::Normal);
    return font;
}

// Makes the editor draw nothing of its own, so the rounded fill behind it shows through. The
// palette goes to both the editor and its viewport because the viewport is the widget that paints
// the text area. The document margin is zeroed so the text starts at the viewport's edge, and the
// surrounding box's own margins supply the padding.
void NotesStyle::styleEditor(QPlainTextEdit& editor) {
    editor.setFrameShape(QFrame::NoFrame);
    editor.setAutoFillBackground(false);
    editor.viewport()->setAutoFillBackground(false);
    editor.setBackgroundVisible(false);
    editor.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QPalette palette = editor.palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Window, Qt::transparent);
    palette.setColor(QPalette::Text, KeloColor::primary());
    palette.setColor(QPalette::PlaceholderText, KeloColor::tertiary());
    // Selection is a translucent white at 28%, so the fill stays visible beneath selected text.
    palette.setColor(QPalette::Highlight, QColor::fromRgbF(1, 1, 1, 0.28f));
    palette.setColor(QPalette::HighlightedText, KeloColor::primary());
    editor.setPalette(palette);
    editor.viewport()->setPalette(palette);
    editor.document()->setDocumentMargin(0);
    styleScrollBar(*editor.verticalScrollBar());
}

// A 6-pixel bar whose handle radius is half its width, giving round ends. The add-line and
// sub-line arrows get zero height, and the page areas stay transparent.
void NotesStyle::styleScrollBar(QScrollBar& bar) {
    bar.setStyleSheet(QStringLiteral("QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
                                     "QScrollBar::handle:vertical { background: %1; border-radius: 3px;"
                                     " min-height: 24px; }"
                                     "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                                     "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical {"
                                     " background: transparent; }")
                          .arg(cssColor(KeloColor::fillHover())));
}

void NotesStyle::styleLabel(QLabel& label, const QFont& font, const QColor& color) {
    // Plain text means a note title containing "<b>" shows those characters literally and is never
    // parsed as markup.
    label.setTextFormat(Qt::PlainText);
    label.setFont(font);
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, color);
    label.setPalette(palette);
}

// Replaces characters one for one, so the length never changes. "a\tb\nc" becomes "a b c", and a
// CR LF pair becomes two spaces. Control characters (which include tab, CR and LF) and the Unicode
// line and paragraph separators are all turned into spaces.
QString NotesStyle::oneLine(const QString& text) {
    QString line = text;
    for (QChar& c : line) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            c = QLatin1Char(' ');
        }
    }
    return line;
}

// Upper-cases the first grapheme cluster, not the first code unit, so a letter followed by a
// combining accent stays together. If no boundary is found (-1 or 0), the whole text is
// upper-cased. "arquivo grande" becomes "Arquivo grande". The upper-cased piece can be longer than
// the original, e.g. "ß" becomes "SS".
QString NotesStyle::capitalizedFirst(const QString& text) {
    if (text.isEmpty()) return text;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = graphemes.toNextBoundary();
    const qsizetype cut = end > 0 ? end : text.size();
    return text.left(cut).toUpper() + text.mid(cut);
}

}  // namespace kelo
