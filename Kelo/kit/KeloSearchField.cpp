/*
 * Builds the search box as one horizontal row inside a rounded filled box. The row holds a
 * magnifier symbol, a frameless line edit that takes the spare width, and a clear button. Only
 * construction happens here: no signal is connected, and the field and button are reached through
 * the accessors.
 */
#include "Kelo/kit/KeloSearchField.hpp"

#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloFont.hpp"
#include "Kelo/kit/SymbolView.hpp"

#include <QHBoxLayout>
#include <QLineEdit>

namespace kelo {

KeloSearchField::KeloSearchField(const QString& prompt, QWidget* parent) : KeloFilledBox(KeloColor::fill(), 8, parent) {
    auto* row = new QHBoxLayout(this);
    // Margins of 8 across and 6 up and down, inside the filled box's rounded corners.
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(6);
    row->addWidget(new SymbolView("magnifyingglass", 12, KeloColor::tertiary(), SymbolImage::Weight::regular, this), 0,
                   Qt::AlignVCenter);

    field_ = new QLineEdit(this);
    field_->setFrame(false);
    field_->setFont(keloFont(13));
    field_->setAutoFillBackground(false);
    // The palette and the style sheet both clear the field's background, so the box's fill shows
    // through. The palette also sets the text, placeholder and selection colours.
    QPalette palette = field_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, KeloColor::primary());
    palette.setColor(QPalette::PlaceholderText, KeloColor::tertiary());
    // The selection is translucent white, so selected text stays readable on the dark fill.
    palette.setColor(QPalette::Highlight, QColor::fromRgbF(1, 1, 1, 0.28f));
    palette.setColor(QPalette::HighlightedText, KeloColor::primary());
    field_->setPalette(palette);
    field_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
    field_->setPlaceholderText(prompt);
    // The prompt also serves as the accessible name, since the row shows no visible label.
    field_->setAccessibleName(prompt);
    // Stretch 1 gives the field all the spare width; the symbol and button keep their own sizes.
    row->addWidget(field_, 1);

    clear_ = new KeloIconButton("xmark.circle.fill", 16, KeloIconButton::Look::plain, this);
    clear_->setSymbolPointSize(11);
    clear_->setSymbolColor(KeloColor::tertiary());
    clear_->setHelpText(QStringLiteral("Limpar a busca"));
    row->addWidget(clear_, 0, Qt::AlignVCenter);
}

}  // namespace kelo
