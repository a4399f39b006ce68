/*
 * Builds the Caffeine settings card with a duration combo, a mode combo and a menu-bar checkbox,
 * and keeps them in step with ToolsSettingsModel. Each combo item carries its option's stored form
 * as item data: the raw integer for a duration, the string for a mode. load finds items by that
 * data and store maps it back. load runs once on construction and on every caffeineChanged; the
 * loading_ flag keeps the widget signals that load itself fires from writing the same settings
 * back.
 */
#include "Kelo/caffeine/CaffeineSettingsSection.hpp"

#include "core/caffeine/CaffeineSettings.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloSettingsCard.hpp"
#include "Kelo/tools/ToolsSettingsModel.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kelo {

CaffeineSettingsSection::CaffeineSettingsSection(ToolsSettingsModel& tools, QWidget* parent)
    : QWidget(parent),
      tools_(tools) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new KeloSettingsCard(std::string("Cafeína"));
    outer->addWidget(card);

    auto* rows = new QWidget(card->body());
    auto* form = new QFormLayout(rows);
    form->setContentsMargins(0, 0, 0, 0);
    const QString labelStyle = "color: " + KeloColor::primary().name(QColor::HexArgb);
    const auto addRow = [&](const char* text, QWidget* field) {
        auto* label = new QLabel(text, rows);
        label->setStyleSheet(labelStyle);
        form->addRow(label, field);
    };
    duration_ = new QComboBox(rows);
    duration_->setObjectName("caffeineDuration");
    for (const CaffeineDuration d : allCaffeineDurations) {
        // The data is built as qint64 here, and load must build the same QVariant type for
        // findData to match it.
        duration_->addItem(QString::fromStdString(label(d)), QVariant::fromValue<qint64>(rawValue(d)));
    }
    addRow("Duração", duration_);
    mode_ = new QComboBox(rows);
    mode_->setObjectName("caffeineMode");
    for (const CaffeineMode m : allCaffeineModes) {
        mode_->addItem(QString::fromStdString(label(m)), QString::fromStdString(toString(m)));
    }
    addRow("Modo", mode_);
    card->add(rows);
    showRemaining_ = new QCheckBox("Mostrar o tempo restante na barra de menus", card->body());
    showRemaining_->setObjectName("caffeineShowRemaining");
    showRemaining_->setStyleSheet(labelStyle);
    card->add(showRemaining_);

    load();
    // Connected only after the first load, so filling the widgets writes nothing.
    connect(duration_, &QComboBox::currentIndexChanged, this, &CaffeineSettingsSection::store);
    connect(mode_, &QComboBox::currentIndexChanged, this, &CaffeineSettingsSection::store);
    connect(showRemaining_, &QCheckBox::toggled, this, &CaffeineSettingsSection::store);
    connect(&tools_, &ToolsSettingsModel::caffeineChanged, this, &CaffeineSettingsSection::load);
}

void CaffeineSettingsSection::load() {
    loading_ = true;
    const CaffeineSettings& settings = tools_.caffeine();
    // A value with no matching item gives findData -1, which leaves the combo with no selection.
    duration_->setCurrentIndex(duration_->findData(QVariant::fromValue<qint64>(rawValue(settings.duration))));
    mode_->setCurrentIndex(mode_->findData(QString::fromStdString(toString(settings.mode))));
    showRemaining_->setChecked(settings.showRemainingInMenuBar);
    loading_ = false;
}

void CaffeineSettingsSection::store() {
    // Widget changes made by load are echoes of the settings, not user edits.
    if (loading_) return;
    CaffeineSettings settings = tools_.caffeine();
    // Unknown data leaves the stored duration as it was instead of failing.
    if (auto d = caffeineDurationFromRawValue(duration_->currentData().toLongLong())) settings.duration = *d;
    if (auto m = caffeineModeFromString(mode_->currentData().toString().toStdString())) settings.mode = *m;
    settings.showRemainingInMenuBar = showRemaining_->isChecked();
    // Every widget change writes all three fields at once, so each edit is one setCaffeine call.
    tools_.setCaffeine(settings);
}

}  // namespace kelo
