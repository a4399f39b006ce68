/*
 * Moves note text between a std::string and the Qt editor without normalising characters,
 * converting line endings only when the whole note uses CR LF.
 */
#include "Kelo/notes/NoteEditorText.hpp"

#include <QTextDocument>

namespace kelo {

NoteEditorText::Loaded NoteEditorText::forEditor(const std::string& text) {
    QString qtext = QString::fromStdString(text);
    const auto lineFeeds = qtext.count(QLatin1Char('\n'));
    // CR LF is adopted only if every LF belongs to a CR LF pair: "a\r\nb\n" has 2 LFs but 1 CR LF,
    // so it stays as is and is tagged lf, as is text with no LF at all.
    if (lineFeeds > 0 && qtext.count(QStringLiteral("\r\n")) == lineFeeds) {
        qtext.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return {qtext, LineEnding::crlf};
    }
    return {qtext, LineEnding::lf};
}

std::string NoteEditorText::fromDocument(const QTextDocument& document, LineEnding ending) {
    // The raw text separates blocks with U+2029 and leaves every other character as typed.
    QString text = document.toRawText();
    // Block breaks become LF first, so with crlf they too turn into CR LF in the next step.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    if (ending == LineEnding::crlf) text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text.toStdString();
}

}  // namespace kelo
