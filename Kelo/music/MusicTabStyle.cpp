/*
 * Turns the tab's text tones into kit colours, wraps UTF-8 views as QString, and builds the
 * plain-text labels the Music views share; label() gives each new label its tone's colour through
 * color() and setColor().
 */
#include "Kelo/music/MusicTabStyle.hpp"

#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloFont.hpp"

#include <QLabel>

namespace kelo::MusicTabStyle {

QColor color(MusicTextTone tone) {
    switch (tone) {
        case MusicTextTone::primary:
            return KeloColor::primary();
        case MusicTextTone::secondary:
            return KeloColor::secondary();
        case MusicTextTone::tertiary:
            return KeloColor::tertiary();
        case MusicTextTone::orange:
            return KeloColor::orange();
    }
    // Only a tone outside the four cases gets here, and it falls back to the primary colour.
    return KeloColor::primary();
}

QString qt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString outside(std::string_view text, text::DisplayLines lines) {
    return qt(text::isolatedForDisplay(text, lines));
}

void setColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    // An equal colour returns early, so repeated calls leave the palette untouched.
    if (palette.color(QPalette::WindowText) == color) return;
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

QLabel* label(QWidget* parent, double points, MusicTextTone tone, bool wraps, QFont::Weight weight) {
    auto* out = new QLabel(parent);
    // Whatever a player, a service or a notice says is shown as it is, never read as markup.
    out->setTextFormat(Qt::PlainText);
    out->setFont(keloFont(points, weight));
    out->setWordWrap(wraps);
    out->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Minimum lets a wrapping label grow past its size hint but never shrink below it.
    if (wraps) out->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    setColor(out, color(tone));
    return out;
}

}  // namespace kelo::MusicTabStyle
