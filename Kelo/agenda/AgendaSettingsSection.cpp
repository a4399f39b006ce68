/*
 * Builds the Agenda settings card: the chosen calendar path with "Trocar…", the user's invitation
 * addresses, and the meeting controls. load() fills the controls from tools_.meetings(), and
 * store() writes all of them back as one MeetingBarSettings on any change. The loading_ flag keeps
 * load's own changes to the controls from being written back. Addresses go to the calendar store,
 * not to the settings, and then trigger a reload. meetingsChanged refreshes the controls, and
 * calendarChanged refreshes the path and the addresses.
 */
#include "Kelo/agenda/AgendaSettingsSection.hpp"

#include "core/agenda/MeetingBarSettings.hpp"
#include "Kelo/agenda/AgendaModel.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloSettingsCard.hpp"
#include "Kelo/tools/ToolsSettingsModel.hpp"

#include <fmt/format.h>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kelo {

namespace {

// "a@x.com, b@y.com" → each address, blanks dropped.
std::vector<std::string> addressesIn(const QString& text) {
    std::vector<std::string> out;
    for (const QString& part : text.split(QRegularExpression(QStringLiteral("[,;\\s]+")), Qt::SkipEmptyParts)) {
        out.push_back(part.toStdString());
    }
    return out;
}

}  // namespace

AgendaSettingsSection::AgendaSettingsSection(AgendaModel& model, ToolsSettingsModel& tools, QWidget* parent)
    : QWidget(parent),
      model_(model),
      tools_(tools) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new KeloSettingsCard(std::string("Agenda"));
    outer->addWidget(card);
    const QString labelStyle = "color: " + KeloColor::primary().name(QColor::HexArgb);

    auto* rows = new QWidget(card->body());
    auto* form = new QFormLayout(rows);
    form->setContentsMargins(0, 0, 0, 0);
    const auto addRow = [&](const char* text, QWidget* field) {
        auto* label = new QLabel(text, rows);
        label->setStyleSheet(labelStyle);
        form->addRow(label, field);
    };

    auto* chosen = new QWidget(rows);
    auto* chosenRow = new QHBoxLayout(chosen);
    chosenRow->setContentsMargins(0, 0, 0, 0);
    calendar_ = new QLabel(chosen);
    calendar_->setObjectName("agendaCalendar");
    calendar_->setStyleSheet("color: " + KeloColor::secondary().name(QColor::HexArgb));
    calendar_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    chosenRow->addWidget(calendar_, 1);
    change_ = new KeloPillButton("Trocar…", chosen);
    // The label changes only when the model emits calendarChanged and loadCalendar runs.
    connect(change_, &QAbstractButton::clicked, this, [this] { model_.changeCalendar(); });
    chosenRow->addWidget(change_);
    addRow("Agenda", chosen);

    addresses_ = new QLineEdit(rows);
    addresses_->setObjectName("agendaAddresses");
    addresses_->setPlaceholderText("voce@exemplo.com (opcional)");
    addRow("Seus e-mails nos convites", addresses_);

    lead_ = new QComboBox(rows);
    lead_->setObjectName("agendaLead");
    // Each item's data is the number itself, as a qint64. load() selects an item with findData and
    // store() reads it with currentData, so the visible text is only a label.
    for (const auto minutes : MeetingBarSettings::allowedLeadMinutes) {
        lead_->addItem(QString::fromStdString(fmt::format("{} min", minutes)), QVariant::fromValue<qint64>(minutes));
    }
    addRow("Antecedência do aviso", lead_);
    lookahead_ = new QComboBox(rows);
    lookahead_->setObjectName("agendaLookahead");
    for (const auto hours : MeetingBarSettings::allowedLookaheadHours) {
        lookahead_->addItem(QString::fromStdString(fmt::format("{} h", hours)), QVariant::fromValue<qint64>(hours));
    }
    addRow("Janela", lookahead_);
    title_ = new QSpinBox(rows);
    title_->setObjectName("agendaTitleMax");
    title_->setRange(static_cast<int>(MeetingBarSettings::titleMaxCharsMin),
                     static_cast<int>(MeetingBarSettings::titleMaxCharsMax));
    title_->setSuffix(" caracteres");
    addRow("Tamanho do título", title_);
    card->add(rows);

    showText_ = new QCheckBox("Mostrar a próxima reunião na barra de menus", card->body());
    showText_->setObjectName("agendaShowText");
    showText_->setStyleSheet(labelStyle);
    card->add(showText_);
    alerts_ = new QCheckBox("Avisar antes da reunião", card->body());
    alerts_->setObjectName("agendaAlerts");
    alerts_->setStyleSheet(labelStyle);
    card->add(alerts_);

    // The controls are filled before the connections below are made, so the first fill writes
    // nothing. The settings test checks that showing the page stores no meetings key.
    loadCalendar();
    load();
    connect(addresses_, &QLineEdit::editingFinished, this, &AgendaSettingsSection::storeAddresses);
    connect(showText_, &QCheckBox::toggled, this, &AgendaSettingsSection::store);
    connect(alerts_, &QCheckBox::toggled, this, &AgendaSettingsSection::store);
    connect(lead_, &QComboBox::currentIndexChanged, this, &AgendaSettingsSection::store);
    connect(lookahead_, &QComboBox::currentIndexChanged, this, &AgendaSettingsSection::store);
    connect(title_, &QSpinBox::valueChanged, this, &AgendaSettingsSection::store);
    // Outside changes to the settings, such as an import, reach the controls through load(). The
    // loading_ flag stops them from being written back.
    connect(&tools_, &ToolsSettingsModel::meetingsChanged, this, &AgendaSettingsSection::load);
    connect(&model_, &AgendaModel::calendarChanged, this, &AgendaSettingsSection::loadCalendar);
}

void AgendaSettingsSection::loadCalendar() {
    const auto path = model_.store().chosenPath();
    // With no chosen calendar, the label shows a placeholder instead of a path.
    calendar_->setText(path ? QString::fromStdString(*path) : QStringLiteral("nenhuma agenda escolhida"));
    QStringList addresses;
    for (const std::string& a : model_.store().ownAddresses()) addresses << QString::fromStdString(a);
    // The field is not overwritten while the user is typing in it.
    if (!addresses_->hasFocus()) addresses_->setText(addresses.join(", "));
}

void AgendaSettingsSection::storeAddresses() {
    const std::vector<std::string> addresses = addressesIn(addresses_->text());
    // An unchanged list causes no write and no reload. The comparison is exact, so a different
    // order or case counts as a change.
    if (addresses == model_.store().ownAddresses()) return;
    model_.store().setOwnAddresses(addresses);
    // The user's answers to invitations change with the addresses.
    model_.reload();
}

void AgendaSettingsSection::load() {
    // While set, the signals fired by the setters below reach store() and return at once.
    loading_ = true;
    const MeetingBarSettings& s = tools_.meetings();
    showText_->setChecked(s.showTextInMenuBar);
    alerts_->setChecked(s.alertsEnabled);
    lead_->setCurrentIndex(lead_->findData(QVariant::fromValue<qint64>(s.leadMinutes)));
    lookahead_->setCurrentIndex(lookahead_->findData(QVariant::fromValue<qint64>(s.lookaheadHours)));
    title_->setValue(static_cast<int>(s.titleMaxChars));
    loading_ = false;
}

void AgendaSettingsSection::store() {
    if (loading_) return;
    // The argument order is: show text, lookahead hours, title length, alerts, lead minutes. The
    // test's MeetingBarSettings(false, 12, 30, true, 10) follows this order.
    tools_.setMeetings(MeetingBarSettings(showText_->isChecked(), lookahead_->currentData().toLongLong(),
                                          title_->value(), alerts_->isChecked(), lead_->currentData().toLongLong()));
}

}  // namespace kelo
