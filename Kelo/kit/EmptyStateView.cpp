/*
 * Builds a vertical column: a symbol, a bold title, a wrapping detail and, when asked for, a pill
 * button. Stretches of equal weight above and below keep the column centred vertically in whatever
 * height the widget gets. The labels and the symbol view are children of the widget, and their
 * accessors give callers direct access to them.
 */
#include "Kelo/kit/EmptyStateView.hpp"

#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloFont.hpp"
#include "Kelo/kit/SymbolView.hpp"

#include <QLabel>
#include <QVBoxLayout>

namespace kelo {

namespace {

// Creates a centred plain-text label whose WindowText palette colour is set to `color`, as a child
// of `parent`.
QLabel* makeLabel(const std::string& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(QString::fromStdString(text), parent);
    // Titles may carry a player's or an application's name: never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

}  // namespace

// Every part is parented to `this` and added to its layout, so the widget owns it.
EmptyStateView::EmptyStateView(std::string symbol, std::string title, std::string detail,
                               std::optional<std::string> actionTitle, std::function<void()> action, QWidget* parent)
    : QWidget(parent),
      symbol_(std::move(symbol)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    // This stretch and the one added at the end both have weight 1, so they share the spare height
    // equally and centre the content.
    layout->addStretch(1);

    symbolView_ = new SymbolView(symbol_, 26, KeloColor::secondary(), SymbolImage::Weight::regular, this);
    layout->addWidget(symbolView_, 0, Qt::AlignHCenter);

    title_ = makeLabel(title, keloFont(14, QFont::DemiBold), KeloColor::primary(), this);
    layout->addWidget(title_);

    detail_ = makeLabel(detail, keloFont(11), KeloColor::tertiary(), this);
    detail_->setWordWrap(true);  // keeps the width it is given and grows downward
    layout->addWidget(detail_);

    // An action title without an action, or an action without a title, adds no button, and button_
    // stays null.
    if (actionTitle && action) {
        layout->addSpacing(4);
        button_ = new KeloPillButton(QString::fromStdString(*actionTitle), this);
        // The lambda holds its own copy of `action`, so the callback outlives the constructor.
        // Using `this` as the context ends the connection when the view is destroyed.
        connect(button_, &QAbstractButton::clicked, this, [action] { action(); });
        layout->addWidget(button_, 0, Qt::AlignHCenter);
    }
    layout->addStretch(1);
}

}  // namespace kelo
