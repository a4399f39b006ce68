/*
 * Builds the settings card for exporting and importing settings: a help row with a tooltip and the
 * search anchor, export and import buttons, a status line, and a block for a pending import. The
 * constructor connects the buttons to the controller and the controller's three signals to
 * refreshStatus and refreshPreview, then calls both once so the card matches the controller from
 * the start. refreshPreview throws away any previous block and rebuilds it from the controller's
 * current preview, so apply_ and cancel_ only ever point into the live block. The card never
 * changes a setting itself; Apply and Cancel hand the answer to the controller.
 */
#include "Kelo/settings/BackupSettingsSection.hpp"

#include "core/text/NumberText.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloFont.hpp"
#include "Kelo/kit/KeloScrollBars.hpp"
#include "Kelo/kit/KeloSettingsAnchor.hpp"
#include "Kelo/kit/KeloSettingsControls.hpp"
#include "Kelo/kit/KeloSettingsPage.hpp"
#include "Kelo/settings/SettingsBackupController.hpp"

#include <algorithm>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace kelo {

namespace {

// Both strings are shown as they are: the first as the help line, the second as the row's tooltip.
constexpr const char* backupHelpText = "Só ajustes; sem histórico, notas nem senhas.";
constexpr const char* backupHelpTooltip =
    "Arquivo JSON local, com versão. Leva só ajustes: ordem e liga/desliga dos módulos, aparência, prazos e limites, "
    "apps ignorados do clipboard, durações e atalhos. NÃO leva histórico do clipboard, notas, chaves, tokens, cookies "
    "nem dados da agenda. Também não leva os interruptores de consentimento (gravar o clipboard, avisos de reunião). "
    "Nada é enviado pela rede.";

// The system's red of failures.
const QColor backupErrorRed(255, 69, 58);

// HexArgb gives "#AARRGGBB", so a colour's alpha survives into a style sheet.
QString colorText(const QColor& c) {
    return c.name(QColor::HexArgb);
}

// Plain text, so strings from an imported file are never read as rich text; word-wrapped at 10
// points in the given colour.
QLabel* backupCaption(const QString& text, const QColor& color, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setFont(keloFont(10));
    l->setStyleSheet("color: " + colorText(color));
    return l;
}

// The pending import's block: a rounded box in the secondary colour at 0.12.
class PreviewBox final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The alpha is multiplied, not replaced, so the colour keeps its own transparency: an opaque
    // secondary colour fills at 0.12. The box is rounded with an 8-pixel radius and draws no
    // border.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = KeloColor::secondary();
        fill.setAlphaF(fill.alphaF() * 0.12f);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(path, fill);
    }
};

// QString::fromStdString reads the bytes as UTF-8.
QString qText(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

BackupSettingsSection::BackupSettingsSection(SettingsBackupController& backup, QWidget* parent)
    : QWidget(parent),
      backup_(backup) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    card_ = new KeloSettingsCard(std::string("Backup dos ajustes"), nullptr, this);
    outer->addWidget(card_);

    // The help carries the tooltip and the search's anchor; the label itself
    // only shows its text, so hovering it asks this row.
    auto* helpRow = new QWidget;
    // The tooltip and the anchor sit on the row, so a search for the backup option lands on the
    // row and hovering anywhere in it shows the tooltip.
    helpRow->setObjectName("backupHelp");
    auto* helpLayout = new QHBoxLayout(helpRow);
    helpLayout->setContentsMargins(0, 0, 0, 0);
    helpLayout->addWidget(new KeloSettingsHelp(backupHelpText));
    helpRow->setToolTip(backupHelpTooltip);
    keloSettingsAnchor(helpRow, KeloSettingsOptionID::backup);
    card_->add(helpRow);

    auto* buttons = new QWidget;
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    export_ = keloSettingsButton("Exportar ajustes…", buttons);
    export_->setObjectName("backupExport");
    import_ = keloSettingsButton("Importar ajustes…", buttons);
    import_->setObjectName("backupImport");
    // The card's buttons never take Return from the preview's default.
    export_->setAutoDefault(false);
    import_->setAutoDefault(false);
    buttonRow->addWidget(export_);
    buttonRow->addWidget(import_);
    buttonRow->addStretch();
    card_->add(buttons);

    // Created empty; refreshStatus at the end of the constructor hides it while there is no
    // message.
    status_ = backupCaption(QString(), KeloColor::secondary(), nullptr);
    status_->setObjectName("backupStatus");
    card_->add(status_);

    // The controller is the connection's context, so the connection is dropped if the controller
    // is destroyed first.
    connect(export_, &QPushButton::clicked, &backup_, [this] { backup_.exportToFile(); });
    connect(import_, &QPushButton::clicked, &backup_, [this] { backup_.chooseFileToImport(); });
    // A new message and a change of its error flag both restyle the same line.
    connect(&backup_, &SettingsBackupController::messageChanged, this, &BackupSettingsSection::refreshStatus);
    connect(&backup_, &SettingsBackupController::messageIsErrorChanged, this, &BackupSettingsSection::refreshStatus);
    connect(&backup_, &SettingsBackupController::previewChanged, this, &BackupSettingsSection::refreshPreview);
    refreshStatus();
    refreshPreview();
}

// Red for an error, the secondary colour otherwise; an empty message hides the line altogether.
void BackupSettingsSection::refreshStatus() {
    status_->setText(qText(backup_.message()));
    status_->setStyleSheet("color: " + colorText(backup_.messageIsError() ? backupErrorRed : KeloColor::secondary()));
    status_->setVisible(!backup_.message().empty());
}

void BackupSettingsSection::refreshPreview() {
    // Hidden at once so it leaves the layout now. deleteLater defers the deletion to the event
    // loop, so the block can be removed while one of its own buttons is still emitting clicked.
    if (preview_) {
        preview_->hide();
        preview_->deleteLater();
        preview_ = nullptr;
        apply_ = nullptr;
        cancel_ = nullptr;
    }
    const auto& preview = backup_.preview();
    // Without a pending import nothing is built, and previewBlock, applyButton and cancelButton
    // stay null.
    if (!preview) return;

    preview_ = new PreviewBox;
    preview_->setObjectName("backupPreview");
    auto* column = new QVBoxLayout(preview_);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);

    // For three changes from ajustes.json in schema 1 this reads "Prévia: 3 mudança(s) vindas de
    // ajustes.json (formato v1)".
    auto* headline =
        new QLabel(qText("Prévia: " + text::formatUnsigned(preview->changes.size()) + " mudança(s) vindas de " +
                         preview->fileName + " (formato v" + text::formatInteger(preview->plan.schemaVersion) + ")"));
    headline->setObjectName("backupHeadline");
    headline->setTextFormat(Qt::PlainText);
    headline->setWordWrap(true);
    headline->setFont(keloFont(13, QFont::DemiBold));
    headline->setStyleSheet("color: " + colorText(KeloColor::primary()));
    column->addWidget(headline);

    auto* rows = new QWidget;
    rows->setObjectName("backupChanges");
    auto* rowColumn = new QVBoxLayout(rows);
    rowColumn->setContentsMargins(0, 0, 0, 0);
    rowColumn->setSpacing(3);
    // One caption per change, as "section · label: from → to".
    for (const BackupChange& change : preview->changes) {
        rowColumn->addWidget(
            backupCaption(qText(change.section + " · " + change.label + ": " + change.from + " → " + change.to),
                          KeloColor::primary(), rows));
    }
    rowColumn->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setObjectName("backupChangesScroll");
    scroll->setWidget(rows);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    rows->setAutoFillBackground(false);
    KeloScrollBars::apply(scroll);
    // As tall as the rows, up to the cap; more scroll.
    rows->adjustSize();
    scroll->setMaximumHeight(maxChangesHeight);
    scroll->setMinimumHeight(std::min(maxChangesHeight, rows->sizeHint().height()));
    column->addWidget(scroll);

    // Warnings go below the change list, in orange.
    for (const std::string& warning : preview->warnings) {
        column->addWidget(backupCaption(qText(warning), KeloColor::orange(), preview_));
    }

    auto* answers = new QHBoxLayout;
    apply_ = keloSettingsButton("Aplicar estas mudanças", preview_);
    apply_->setObjectName("backupApply");
    // Apply is the default button; Cancel and the card's own buttons never take Return for
    // themselves.
    apply_->setDefault(true);
    cancel_ = keloSettingsButton("Cancelar", preview_);
    cancel_->setObjectName("backupCancel");
    cancel_->setAutoDefault(false);
    answers->addWidget(apply_);
    answers->addWidget(cancel_);
    answers->addStretch();
    column->addLayout(answers);
    connect(apply_, &QPushButton::clicked, &backup_, [this] { backup_.confirmImport(); });
    connect(cancel_, &QPushButton::clicked, &backup_, [this] { backup_.cancelImport(); });

    // Return answers the preview while the keyboard is in it (it starts on
    // the apply button); the window's search field keeps its own Return.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        // WidgetWithChildrenShortcut fires only while focus is inside the block. Both the main
        // Return key and the keypad Enter click Apply.
        auto* shortcut = new QShortcut(QKeySequence(key), preview_, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, apply_, &QPushButton::click);
    }
    card_->add(preview_);
    // Focus starts on Apply, so Return applies right away without moving the keyboard first.
    apply_->setFocus();
}

}  // namespace kelo
