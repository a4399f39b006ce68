/*
 * Builds the Cursor block of the settings page and keeps it in step with the model and the login
 * flow. Every user change goes through save, which stores the settings in the model, restarts its
 * timer and reloads the widgets. load rebuilds all widget state from the model's settings and the
 * flow's status, and also runs whenever either one emits changed. The loading_ flag marks those
 * programmatic updates so the checkbox and combo handlers do not write them back as new settings.
 * The consent block shows only while the feature is on without consent.
 */
#include "Kelo/cursor/CursorSettingsSection.hpp"

#include "core/cursor/CursorLoginRules.hpp"
#include "core/cursor/CursorSettings.hpp"
#include "core/cursor/CursorWarningText.hpp"
#include "Kelo/cursor/CursorLoginFlow.hpp"
#include "Kelo/cursor/CursorModel.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloFont.hpp"
#include "Kelo/kit/KeloSettingsCard.hpp"
#include "Kelo/kit/KeloSettingsControls.hpp"
#include "Kelo/kit/KeloSettingsPage.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace kelo {

namespace {

// The ARGB hex form keeps the color's alpha in the style sheet.
QString cursorSectionColor(const QColor& color) {
    return "color: " + color.name(QColor::HexArgb);
}

// A word-wrapped label with the given font and color, parented so Qt owns it.
QLabel* cursorSectionText(const std::string& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(QString::fromStdString(text), parent);
    label->setFont(font);
    label->setStyleSheet(cursorSectionColor(color));
    label->setWordWrap(true);
    return label;
}

}  // namespace

CursorSettingsSection::CursorSettingsSection(CursorModel& model, CursorLoginFlow& login, QWidget* parent,
                                             std::function<void(const QUrl&)> openURL)
    : QWidget(parent),
      model_(model),
      flow_(login),
      openURL_(std::move(openURL)) {
    // Without an injected opener, addresses go to the desktop's default handler.
    if (!openURL_) openURL_ = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(12);
    const QString labelStyle = cursorSectionColor(KeloColor::primary());

    auto* card = new KeloSettingsCard(std::string("Uso do Cursor"));
    outer->addWidget(card);
    feature_ = new QCheckBox("Ler o uso do meu plano do Cursor (experimental)", card->body());
    feature_->setObjectName("cursorFeature");
    feature_->setStyleSheet(labelStyle);
    card->add(feature_);
    card->add(new KeloSettingsHelp("Usa um endereço interno do Cursor e tem risco para a sua conta.", card->body()));

    // The warning, shown until it is accepted.
    consent_ = new QWidget(this);
    consent_->setObjectName("cursorConsent");
    auto* consentColumn = new QVBoxLayout(consent_);
    consentColumn->setContentsMargins(0, 0, 0, 0);
    consentColumn->setSpacing(8);
    auto* warning = new KeloSettingsCard(std::string(CursorWarningText::title));
    consentColumn->addWidget(warning);
    // One label per warning paragraph, in the order they are given.
    for (const std::string& paragraph : CursorWarningText::paragraphs()) {
        warning->add(cursorSectionText(paragraph, keloFont(12), KeloColor::primary(), warning->body()));
    }
    // The button shows the same address its click handler opens.
    official_ = new QPushButton(QString::fromStdString("Site oficial: " + CursorWarningText::officialFallback()),
                                warning->body());
    official_->setObjectName("cursorOfficialLink");
    official_->setFlat(true);
    official_->setCursor(Qt::PointingHandCursor);
    official_->setStyleSheet("QPushButton { border: none; text-align: left; " +
                             cursorSectionColor(KeloColor::accentText()) + "; }");
    warning->add(official_);
    consentBox_ = new QCheckBox(
        QString::fromUtf8(CursorWarningText::checkbox.data(), static_cast<int>(CursorWarningText::checkbox.size())),
        warning->body());
    consentBox_->setObjectName("cursorConsentBox");
    consentBox_->setStyleSheet(labelStyle);
    warning->add(consentBox_);
    confirm_ = keloSettingsButton(QString::fromUtf8(CursorWarningText::confirmButton.data(),
                                                    static_cast<int>(CursorWarningText::confirmButton.size())),
                                  warning->body());
    confirm_->setObjectName("cursorConfirm");
    // Starts disabled; the consent box's toggled signal and load both keep it matching the box.
    confirm_->setEnabled(false);
    warning->add(confirm_);
    outer->addWidget(consent_);

    // The reading and the session.
    auto* session = new KeloSettingsCard(std::string("Leitura e sessão"));
    outer->addWidget(session);
    consented_ = cursorSectionText("Você aceitou o aviso. Desligar o recurso retira o consentimento e apaga a "
                                   "sessão salva.",
                                   keloFont(11), KeloColor::secondary(), session->body());
    consented_->setObjectName("cursorConsented");
    session->add(consented_);
    auto* rows = new QWidget(session->body());
    auto* form = new QFormLayout(rows);
    form->setContentsMargins(0, 0, 0, 0);
    refresh_ = new QComboBox(rows);
    refresh_->setObjectName("cursorRefresh");
    // Each item carries its minutes as data, so load selects by value rather than by position.
    for (const int minutes : CursorSettings::allowedRefreshMinutes) {
        refresh_->addItem(QString::fromStdString(CursorSettings::refreshLabel(minutes)), minutes);
    }
    auto* refreshLabel = new QLabel("Atualização automática", rows);
    refreshLabel->setStyleSheet(labelStyle);
    form->addRow(refreshLabel, refresh_);
    session->add(rows);
    auto* buttons = new QWidget(session->body());
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    login_ = keloSettingsButton("Entrar no Cursor", buttons);
    login_->setObjectName("cursorLogin");
    delete_ = keloSettingsButton("Apagar a sessão salva", buttons);
    delete_->setObjectName("cursorDeleteSession");
    buttonRow->addWidget(login_);
    buttonRow->addWidget(delete_);
    buttonRow->addStretch();
    session->add(buttons);
    status_ = cursorSectionText("", keloFont(11), KeloColor::secondary(), session->body());
    status_->setObjectName("cursorLoginStatus");
    session->add(status_);

    connect(feature_, &QCheckBox::toggled, this, &CursorSettingsSection::featureToggled);
    connect(consentBox_, &QCheckBox::toggled, confirm_, &QWidget::setEnabled);
    // The box is checked again before consent is granted, since the button is only the second
    // step.
    connect(confirm_, &QPushButton::clicked, this, [this] {
        if (consentBox_->isChecked()) save(model_.settings().givingConsent());
    });
    connect(official_, &QPushButton::clicked, this, [this] {
        // Only the service's own page, and only over https.
        const std::string address = CursorWarningText::officialFallback();
        // Any address whose scheme is not https is silently not opened; StrictMode parsing keeps
        // the URL as given.
        if (CursorLoginRules::scheme(address) != "https") return;
        openURL_(QUrl(QString::fromStdString(address), QUrl::StrictMode));
    });
    connect(refresh_, &QComboBox::currentIndexChanged, this, [this] {
        // load's setCurrentIndex emits this signal too, and it must not save the value it just
        // shows.
        if (loading_) return;
        CursorSettings settings = model_.settings();
        settings.refreshMinutes = refresh_->currentData().toInt();
        save(settings);
    });
    connect(login_, &QPushButton::clicked, &flow_, &CursorLoginFlow::openLoginWindow);
    connect(delete_, &QPushButton::clicked, &flow_, &CursorLoginFlow::deleteSession);
    // Both signals redraw the block, so changes made elsewhere, such as a finished login, show
    // here.
    connect(&model_, &CursorModel::changed, this, &CursorSettingsSection::load);
    connect(&flow_, &CursorLoginFlow::changed, this, &CursorSettingsSection::load);
    load();
}

// The model stores the settings clamped, so the timer restarts on the kept values and load shows
// those rather than what was asked for.
void CursorSettingsSection::save(const CursorSettings& settings) {
    model_.setSettings(settings);
    model_.restartTimer();
    load();
}

void CursorSettingsSection::featureToggled(bool on) {
    // load's setChecked emits toggled; without the guard a reload would save the settings again.
    if (loading_) return;
    // Turning off keeps the interval but drops consent, e.g. {true, 1, 30} becomes {false, 0, 30}.
    save(model_.settings().settingFeature(on));
    if (!on) {
        // A user who withdraws the consent expects nothing of it to stay.
        flow_.closeAndWipe();
        flow_.deleteSession();
    }
}

void CursorSettingsSection::load() {
    // Set around every programmatic widget update so the handlers ignore the signals they emit.
    loading_ = true;
    const CursorSettings& settings = model_.settings();
    feature_->setChecked(settings.featureEnabled);
    const bool asking = settings.featureEnabled && !settings.hasConsent();
    // Unchecking when nothing is asked makes a later request for consent start unchecked.
    if (!asking) consentBox_->setChecked(false);
    consent_->setVisible(asking);
    confirm_->setEnabled(consentBox_->isChecked());
    consented_->setVisible(settings.mayUseNetwork());
    // findData gives -1 for a value missing from the list, which falls back to the first item.
    refresh_->setCurrentIndex(std::max(0, refresh_->findData(settings.refreshMinutes)));
    // Logging in needs network permission, and a second window is not opened over one already
    // open.
    login_->setEnabled(settings.mayUseNetwork() && !flow_.isWindowOpen());
    status_->setText(QString::fromStdString(flow_.status()));
    // The status line takes no space until the flow has something to say.
    status_->setVisible(!flow_.status().empty());
    loading_ = false;
}

}  // namespace kelo
