#pragma once

#include <QString>
#include <string>

class QTextDocument;

namespace kelo {

// The note's text on its way into the editor and back, character for
// character: Qt's plain-text export would turn no-break spaces into spaces
// and every line ending into a line feed, changing a file the user did not
// touch there. A note whose lines all end in CR LF keeps them.
namespace NoteEditorText {

enum class LineEnding { lf, crlf };

struct Loaded {
    QString text;
    LineEnding ending = LineEnding::lf;
};

Loaded forEditor(const std::string& text);
std::string fromDocument(const QTextDocument& document, LineEnding ending);

}  // namespace NoteEditorText

}  // namespace kelo
