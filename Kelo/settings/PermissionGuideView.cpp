/*
 * Builds a static Qt widget that lays the permission guide out as a vertical stack of settings
 * cards: an intro note, one card per catalog entry left visible for the held-back list, a
 * no-permission note, a clipboard note and a troubleshooting card. Helpers in the anonymous
 * namespace make word-wrapped plain-text labels, styled buttons, themed icons and zero-margin
 * columns. Every button calls one of the Actions callbacks handed in at construction, and each
 * callback is checked before it is called. The copy feedback label exists only when
 * includesCommands is true, and only the copy button built alongside it calls copyCommand.
 */
#include "Kelo/settings/PermissionGuideView.hpp"

#include "core/app/PermissionGuideCatalog.hpp"
#include "core/text/NumberText.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloSettingsCard.hpp"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelo {

namespace PGC = PermissionGuideCatalog;

namespace {

// The text roles label() knows: headline is 13px demibold, caption 11px, captionBold 11px bold and
// caption2 10px.
enum class Style { headline, caption, captionBold, caption2 };

// Writes the colour as #AARRGGBB, so any alpha in a kit colour carries into the style sheets
// below.
QString guideCss(const QColor& c) {
    return c.name(QColor::HexArgb);
}

// Plain-text format shows catalog text literally, even if it holds markup characters. The font
// starts from the label's own, so only size and weight change.
QLabel* label(const std::string& text, Style style, bool secondary = false) {
    auto* l = new QLabel(QString::fromStdString(text));
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    QFont font = l->font();
    switch (style) {
        case Style::headline:
            font.setPixelSize(13);
            font.setWeight(QFont::DemiBold);
            break;
        case Style::caption:
            font.setPixelSize(11);
            break;
        case Style::captionBold:
            font.setPixelSize(11);
            font.setWeight(QFont::Bold);
            break;
        case Style::caption2:
            font.setPixelSize(10);
            break;
    }
    l->setFont(font);
    // The colour goes through a style sheet: secondary text takes the kit's secondary colour,
    // everything else the primary one.
    l->setStyleSheet("color: " + guideCss(secondary ? KeloColor::secondary() : KeloColor::primary()));
    return l;
}

// Created without a parent; it is reparented when a caller adds it to a layout. The hover rule
// swaps only the background.
QPushButton* button(const std::string& text) {
    auto* b = new QPushButton(QString::fromStdString(text));
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet("QPushButton { color: " + guideCss(KeloColor::primary()) +
                     "; background: " + guideCss(KeloColor::fill()) +
                     "; border: none; border-radius: 8px; padding: 5px 10px; font-size: 11px; }"
                     "QPushButton:hover { background: " +
                     guideCss(KeloColor::fillHover()) + "; }");
    return b;
}

// The desktop's nearest themed icon for each symbol the guide names.
QIcon symbolIcon(const std::string& symbol) {
    // A symbol not matched here gets a null icon, and entrySection then shows the title without an
    // icon.
    if (symbol == "figure.wave") return QIcon::fromTheme("preferences-desktop-accessibility");
    if (symbol == "gearshape.2") return QIcon::fromTheme("preferences-system");
    if (symbol == "calendar") return QIcon::fromTheme("x-office-calendar");
    if (symbol == "folder") return QIcon::fromTheme("folder");
    if (symbol == "bell.badge") return QIcon::fromTheme("preferences-desktop-notification");
    return {};
}

// Callers reach the vertical layout through section->layout(). Top-left alignment keeps short
// content from spreading over a tall card.
QWidget* column(int spacing) {
    auto* w = new QWidget;
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    return w;
}

}  // namespace

// The card count is the number of visible entries plus four; with three visible entries it is
// seven.
PermissionGuideView::PermissionGuideView(bool includesCommands, Actions actions, QWidget* parent)
    : QWidget(parent),
      includesCommands_(includesCommands),
      actions_(std::move(actions)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);

    layout->addWidget(new KeloSettingsCard(
        std::nullopt,
        label("Este guia explica o que cada recurso pede ao sistema e onde isso se resolve no Linux. Ele não mostra se "
              "está liberado (não há monitoramento). Nada é pedido até você usar o recurso.",
              Style::caption, true)));
    // Names in heldBackEntries, such as "notifications", let visibleEntries add held-back entries
    // to the default ones.
    const auto visible = PGC::visibleEntries(actions_.heldBackEntries);
    for (const auto& entry : visible) layout->addWidget(new KeloSettingsCard(std::nullopt, entrySection(entry)));
    // The flag picks the full note over the short one; the two are never shown together.
    layout->addWidget(new KeloSettingsCard(
        "Sem permissão nenhuma",
        label(actions_.fullNoPermissionNote ? PGC::noPermissionNote : PGC::noPermissionNoteV01, Style::caption, true)));
    layout->addWidget(new KeloSettingsCard("Clipboard", label(PGC::pasteboardNote, Style::caption, true)));
    layout->addWidget(new KeloSettingsCard("Está ligado, mas não funciona", troubleshootingSection()));
    // The stretch takes the leftover height, so cards stay packed at the top of a tall sheet.
    layout->addStretch(1);
}

// Builds one entry's card: heading, the bullets from usedFor, when the system asks, what happens
// without it, and a pane button where the platform allows.
QWidget* PermissionGuideView::entrySection(const PermissionGuideEntry& entry) {
    QWidget* section = column(6);
    auto* layout = section->layout();

    auto* heading = new QWidget;
    auto* headingRow = new QHBoxLayout(heading);
    headingRow->setContentsMargins(0, 0, 0, 0);
    headingRow->setSpacing(6);
    const QIcon icon = symbolIcon(entry.symbol);
    // With no themed icon the row holds only the title.
    if (!icon.isNull()) {
        auto* iconLabel = new QLabel;
        iconLabel->setPixmap(icon.pixmap(16, 16));
        headingRow->addWidget(iconLabel);
    }
    // Stretch factor 1 lets the title take the rest of the row's width and wrap there.
    headingRow->addWidget(label(entry.title, Style::headline), 1);
    layout->addWidget(heading);

    layout->addWidget(label("Usado para:", Style::captionBold));
    for (const auto& use : entry.usedFor) layout->addWidget(label("• " + use, Style::caption));
    layout->addWidget(label("Quando o sistema pergunta: " + entry.whenAsked, Style::caption));
    layout->addWidget(label("Sem ela: " + entry.withoutIt, Style::caption, true));

    // Where the platform has settings panes, a button opens the entry's. Linux has none.
    if (!actions_.canOpenPanes) return section;
    // The lambdas copy the anchor or URL by value: entry refers into a vector local to the
    // constructor, which is gone by the time a click arrives.
    std::function<void()> open;
    std::string hint;
    // An anchor wins over a direct URL; an entry with neither gets no button, even where panes
    // exist.
    if (entry.anchor) {
        open = [this, anchor = *entry.anchor] {
            if (actions_.openPane) actions_.openPane(anchor);
        };
        hint = "Se abrir outra tela, vá em Ajustes do Sistema > Privacidade e Segurança.";
    } else if (entry.directURL) {
        open = [this, address = *entry.directURL] {
            if (actions_.openAddress) actions_.openAddress(address);
        };
        hint = "Se abrir outra tela, abra Ajustes do Sistema > Notificações > Kelo.";
    } else {
        return section;
    }
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    auto* openButton = button("Abrir painel de " + entry.title);
    // Connecting with this as context disconnects the lambda, which captures this, when the view
    // is destroyed.
    connect(openButton, &QPushButton::clicked, this, open);
    rowLayout->addWidget(openButton);
    rowLayout->addWidget(label(hint, Style::caption2, true), 1);
    layout->addWidget(row);
    return section;
}

// Numbers the catalog's steps from one: index 0 becomes "1. ", so three steps read 1 to 3.
QWidget* PermissionGuideView::troubleshootingSection() {
    QWidget* section = column(6);
    auto* layout = section->layout();
    // The step list depends on includesCommands_; with commands there is a fourth, Terminal step.
    const auto steps = PGC::troubleshootingSteps(includesCommands_);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        layout->addWidget(label(text::formatUnsigned(i + 1) + ". " + steps[i], Style::caption));
    }

    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    auto* restart = button("Reiniciar o Kelo");
    connect(restart, &QPushButton::clicked, this, [this] {
        if (actions_.restart) actions_.restart();
    });
    rowLayout->addWidget(restart);
    rowLayout->addStretch(1);
    layout->addWidget(row);

    // Without commands, neither the command row nor copiedLabel_ is created.
    if (!includesCommands_) return section;
    // The Terminal step's one command: whether the session is X11 or Wayland.
    auto* commandRow = new QWidget;
    auto* commandLayout = new QHBoxLayout(commandRow);
    commandLayout->setContentsMargins(0, 0, 0, 0);
    // The system fixed-width font at 11px replaces the label's font, so the command shows as typed
    // text.
    QLabel* command = label(PGC::sessionTypeCommand, Style::caption);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(11);
    command->setFont(mono);
    // The object name lets a caller find this label with findChild.
    command->setObjectName("sessionTypeCommand");
    // A command is copied and typed as one line: never broken at its space.
    command->setWordWrap(false);
    // Selectable, so the command can also be copied by hand.
    command->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    auto* copy = button("Copiar comando");
    connect(copy, &QPushButton::clicked, this, [this] { copyCommand(PGC::sessionTypeCommand); });
    commandLayout->addWidget(command);
    commandLayout->addWidget(copy);
    commandLayout->addStretch(1);
    layout->addWidget(commandRow);
    // Starts empty and hidden; copyCommand fills it in and shows it.
    copiedLabel_ = label("", Style::caption, true);
    copiedLabel_->hide();
    layout->addWidget(copiedLabel_);
    return section;
}

// The message is stored and shown even when no copy callback is set. For "echo $XDG_SESSION_TYPE"
// it reads "Copiado: echo $XDG_SESSION_TYPE. Cole no Terminal.", and copiedMessage() returns the
// same text.
void PermissionGuideView::copyCommand(const std::string& command) {
    if (actions_.copy) actions_.copy(command);
    copiedMessage_ = "Copiado: " + command + ". Cole no Terminal.";
    copiedLabel_->setText(QString::fromStdString(copiedMessage_));
    copiedLabel_->show();
}

}  // namespace kelo
