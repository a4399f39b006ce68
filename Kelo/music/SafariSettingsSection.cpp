/*
 * Builds the debug page's Safari card and keeps it in step with the Safari source. The constructor
 * lays out a disclosure button above a group holding the intro, the switch, a confirmation block,
 * the off line and the enabled block, then wires every control. refresh() is the one place that
 * derives visibility and texts from expanded_, showingWarning_ and the source; it runs after each
 * user action and on each change signal from the source. Turning the switch on only sets
 * showingWarning_; the source is enabled only by the confirm button. Edits are copied into draft_
 * and reach the source only through saveHosts.
 */
#include "Kelo/music/SafariSettingsSection.hpp"

#include "core/app/PermissionGuideCatalog.hpp"
#include "core/nowplaying/SafariDiagnosis.hpp"
#include "core/nowplaying/SafariHostPolicy.hpp"
#include "core/text/Strings.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloFont.hpp"
#include "Kelo/kit/KeloSettingsCard.hpp"
#include "Kelo/kit/KeloSettingsControls.hpp"
#include "Kelo/music/SafariMediaSource.hpp"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kelo {

namespace {

// Heading and body of the block shown between the switch click and "Entendi, ligar".
constexpr const char* kWarningTitle = "Antes de ligar, leia:";
constexpr const char* kWarning =
    "• Para saber quais abas existem, o Kelo lê a URL de TODAS as abas do Safari, só na memória, e descarta as que "
    "não são de um site da lista abaixo.\n• Só nas abas da lista ele roda um pequeno JavaScript que lê título, site "
    "(host) e se há áudio/vídeo tocando, e que dá play/pause.\n• Nada é gravado em disco (só este interruptor e a "
    "lista) e nada é enviado para fora do Mac.\n• Controlar o player de um site por script pode ir contra os termos "
    "de uso desse site. O risco é seu.\n• Funciona só se você liberar a Automação do Safari para o Kelo e ligar a "
    "opção de JavaScript de Apple Events no Safari.";
// Sits at the top of the group, visible whether the source is on or off.
constexpr const char* kIntro =
    "Só precisa disto se o Now Playing do sistema não ler o Safari. Pede Automação do Safari e a opção \"Permitir "
    "JavaScript de Apple Events\" no Safari.";

// Reads the std::string as UTF-8, which keeps the Portuguese accents.
QString safariText(const std::string& text) {
    return QString::fromStdString(text);
}

// Returns a margin-free vertical stack and hands back its layout through the out parameter. A null
// parent is allowed because adding the widget to a layout reparents it.
QWidget* safariStack(QWidget* parent, int spacing, QVBoxLayout** layout) {
    auto* widget = new QWidget(parent);
    *layout = new QVBoxLayout(widget);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(spacing);
    return widget;
}

// The trailing stretch keeps the buttons packed at the left.
QHBoxLayout* safariButtonRow(std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* button : buttons) row->addWidget(button);
    row->addStretch(1);
    return row;
}

}  // namespace

SafariSettingsSection::SafariSettingsSection(SafariMediaSource& safari, std::string bundleIdentifier,
                                             std::string timeZoneID, QWidget* parent)
    : QWidget(parent),
      safari_(safari),
      bundleID_(std::move(bundleIdentifier)),
      timeZoneID_(std::move(timeZoneID)) {
    setObjectName("safariSection");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new KeloSettingsCard(std::string(title), nullptr, this);
    outer->addWidget(card);

    disclosure_ = new QToolButton;
    disclosure_->setText(disclosure);
    disclosure_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Being checkable makes toggled carry the wanted state; refresh() sets the check back from
    // expanded_.
    disclosure_->setCheckable(true);
    disclosure_->setAutoRaise(true);
    disclosure_->setCursor(Qt::PointingHandCursor);
    disclosure_->setStyleSheet("QToolButton { color: " + KeloColor::primary().name(QColor::HexArgb) +
                               "; border: none; font-size: 13px; }");
    card->add(disclosure_);

    QVBoxLayout* group = nullptr;
    // Created without a parent; card->add near the end of the constructor takes it.
    group_ = safariStack(nullptr, 8, &group);
    group->addWidget(keloSettingsText(kIntro));
    // Only clicked is connected, so the setChecked calls in refresh() never re-enter switched().
    switch_ = new QCheckBox(switchTitle);
    switch_->setStyleSheet("QCheckBox { color: " + KeloColor::primary().name(QColor::HexArgb) + "; }");
    switch_->setCursor(Qt::PointingHandCursor);
    group->addWidget(switch_);

    QVBoxLayout* confirmation = nullptr;
    // Shown only while a switch-on request is pending and the source is still off.
    confirmation_ = safariStack(group_, 6, &confirmation);
    confirmation_->setObjectName("safariConfirmation");
    confirmation->addWidget(keloSettingsText(kWarningTitle, {.points = 12, .secondary = false, .bold = true}));
    confirmation->addWidget(keloSettingsText(kWarning));
    confirm_ = keloSettingsButton("Entendi, ligar");
    cancel_ = keloSettingsButton("Cancelar");
    confirmation->addLayout(safariButtonRow({confirm_, cancel_}));
    group->addWidget(confirmation_);

    off_ = keloSettingsText(offText);
    group->addWidget(off_);

    QVBoxLayout* enabled = nullptr;
    enabled_ = safariStack(group_, 8, &enabled);
    enabled_->setObjectName("safariEnabled");
    // Left empty here; refresh() fills these labels once the source is on.
    status_ = keloSettingsText({});
    enabled->addWidget(status_);
    // Monospaced and selectable so the report can be read and copied.
    diagnosis_ = keloSettingsText({}, {.monospaced = true, .selectable = true});
    diagnosis_->setObjectName("safariDiagnosis");
    enabled->addWidget(diagnosis_);
    // No Automation pane to open and no permission list to reset here: those
    // two buttons are left out, as on the Music tab's card.
    test_ = keloSettingsButton("Testar Safari agora");
    allow_ = keloSettingsButton("Permitir Safari");
    enabled->addLayout(safariButtonRow({test_, allow_}));
    testResult_ = keloSettingsText({}, {.monospaced = true, .secondary = false, .selectable = true});
    enabled->addWidget(testResult_);

    QVBoxLayout* help = nullptr;
    QWidget* helpBlock = safariStack(enabled_, 2, &help);
    help->addWidget(keloSettingsText("Passo a passo (se o Safari não aparecer):", {.secondary = false, .bold = true}));
    for (const std::string& step : SafariDiagnosis::setupSteps()) help->addWidget(keloSettingsText(safariText(step)));
    // Built once from bundleID(), so the reset command names the fallback bundle ID when none was
    // given.
    help_ = keloSettingsText(
        safariText("Se a Automação ficar NEGADA (-1743), o macOS não pergunta de novo: ligue manualmente em "
                   "Ajustes do Sistema ou, no Terminal, rode " +
                   SafariDiagnosis::resetCommand(bundleID()) +
                   " e ligue a opção de novo. Esse comando zera TODAS as permissões de Automação do "
                   "Kelo. O Kelo nunca abre o Safari sozinho."));
    help->addWidget(help_);
    enabled->addWidget(helpBlock);

    enabled->addWidget(
        keloSettingsText("Sites permitidos (um por linha; vale o site e os subdomínios):", {.secondary = false}));
    editor_ = new QPlainTextEdit;
    editor_->setObjectName("safariHosts");
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(12);
    editor_->setFont(mono);
    editor_->setFixedHeight(96);
    editor_->setStyleSheet("QPlainTextEdit { color: " + KeloColor::primary().name(QColor::HexArgb) + "; background: " +
                           KeloColor::fill().name(QColor::HexArgb) + "; border: none; border-radius: 6px; }");
    enabled->addWidget(editor_);
    save_ = keloSettingsButton("Salvar lista");
    restore_ = keloSettingsButton("Restaurar padrão");
    enabled->addLayout(safariButtonRow({save_, restore_}));
    notice_ = keloSettingsText({});
    // Notices are drawn in orange by recolouring the label's window text.
    QPalette orange = notice_->palette();
    orange.setColor(QPalette::WindowText, KeloColor::orange());
    notice_->setPalette(orange);
    enabled->addWidget(notice_);
    group->addWidget(enabled_);
    card->add(group_);

    connect(disclosure_, &QToolButton::toggled, this, &SafariSettingsSection::setExpanded);
    connect(switch_, &QCheckBox::clicked, this, &SafariSettingsSection::switched);
    connect(confirm_, &QPushButton::clicked, this, [this] {
        // The request is cleared before enabling, so the refresh that follows hides the
        // confirmation.
        showingWarning_ = false;
        safari_.setEnabled(true);
        refresh();
    });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        // Cancel only drops the request: neither the source nor the defaults are touched.
        showingWarning_ = false;
        refresh();
    });
    connect(test_, &QPushButton::clicked, this, [this] { safari_.runTest(); });
    // No completion is passed; the outcome shows up through the source's change signal, which
    // refreshes the section.
    connect(allow_, &QPushButton::clicked, this, [this] { safari_.requestAutomation(nullptr); });
    // Every change updates draft_, including setPlainText from showEvent and saveHosts, so draft_
    // always matches the editor.
    connect(editor_, &QPlainTextEdit::textChanged, this, [this] { draft_ = editor_->toPlainText(); });
    // Save sends the draft, not the list the source already holds.
    connect(save_, &QPushButton::clicked, this, [this] { saveHosts(draft_.toStdString()); });
    // Restore goes through saveHosts too, so the editor then shows the standard list as the source
    // accepted it.
    connect(restore_, &QPushButton::clicked, this, [this] { saveHosts(SafariHostPolicy::standard().text()); });
    connect(&safari_, &SafariMediaSource::changed, this, &SafariSettingsSection::refresh);
    // Sets the initial visibility before the first show.
    refresh();
}

std::string SafariSettingsSection::bundleID() const {
    // An empty ID falls back to PermissionGuideCatalog::defaultBundleID.
    return bundleID_.empty() ? std::string(PermissionGuideCatalog::defaultBundleID) : bundleID_;
}

void SafariSettingsSection::setExpanded(bool expanded) {
    // Checked before storing, so the signal fires only on a real change. For example, clicking the
    // open disclosure emits false, while a second setExpanded(false) only refreshes.
    const bool changed = expanded != expanded_;
    expanded_ = expanded;
    refresh();
    if (changed) emit expandedChanged(expanded);
}

void SafariSettingsSection::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show loads the source's list; later shows keep whatever the user typed.
    if (draftLoaded_) return;
    // Filled once; later visits keep what the user typed.
    draftLoaded_ = true;
    editor_->setPlainText(safariText(safari_.hostsText()));
}

void SafariSettingsSection::switched(bool on) {
    // The checkbox has already checked itself by now; refresh() resets it to the source's state,
    // which is still off.
    if (on) {
        // Asking only: the switch stays off until "Entendi, ligar".
        showingWarning_ = true;
    } else {
        showingWarning_ = false;
        safari_.setEnabled(false);
    }
    refresh();
}

void SafariSettingsSection::saveHosts(const std::string& text) {
    safari_.setHostsText(text);
    // The editor shows the list as the source accepted it.
    editor_->setPlainText(safariText(safari_.hostsText()));
    // Marks the draft as loaded, so a later first show won't replace the saved list.
    draftLoaded_ = true;
}

void SafariSettingsSection::refresh() {
    // Signals are blocked so setChecked doesn't emit toggled back into setExpanded and loop.
    disclosure_->blockSignals(true);
    disclosure_->setChecked(expanded_);
    disclosure_->blockSignals(false);
    disclosure_->setArrowType(expanded_ ? Qt::DownArrow : Qt::RightArrow);
    group_->setVisible(expanded_);

    const bool on = safari_.isEnabled();
    switch_->setChecked(on);
    // Once the source is on there is nothing left to confirm, so the block hides.
    confirmation_->setVisible(showingWarning_ && !on);
    off_->setVisible(!on);
    enabled_->setVisible(on);
    // While off, the enabled block is hidden and its labels keep their last texts.
    if (!on) return;
    status_->setText(safariText("Estado: " + safari_.status().label()));
    const SafariDiagnosis& diagnosis = safari_.diagnosis();
    std::vector<std::string> lines;
    // A blocked-JavaScript problem gets an explanatory line before the report lines.
    if (diagnosis.problem().kind == SafariDiagnosis::Problem::Kind::javascriptBlocked)
        lines.emplace_back(javascriptBlockedText);
    for (std::string& line : diagnosis.reportLines(timeZoneID_)) lines.push_back(std::move(line));
    diagnosis_->setText(safariText(text::join(lines, "\n")));
    // The test button stays disabled while a test is running.
    test_->setEnabled(!safari_.isTesting());
    const std::optional<std::string> result = safari_.testResult();
    // The result and notice labels are hidden whenever the source has none to show.
    testResult_->setVisible(result.has_value());
    testResult_->setText(result ? safariText(*result) : QString());
    const std::optional<std::string> notice = safari_.notice();
    notice_->setVisible(notice.has_value());
    notice_->setText(notice ? safariText(*notice) : QString());
}

}  // namespace kelo
