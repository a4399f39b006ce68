/*
 * Builds the Pomodoro card of the settings page: spin boxes for each phase's minutes and for the
 * cycle, and check boxes for the switches. Any widget change stores one whole record through
 * ToolsSettingsModel, and every pomodoroChanged reloads all the widgets from it. load and store
 * form a loop guarded by loading_, so filling the widgets never writes back through store.
 */
#include "Kelo/pomodoro/PomodoroSettingsSection.hpp"

#include "core/pomodoro/PomodoroSettings.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloSettingsCard.hpp"
#include "Kelo/tools/ToolsSettingsModel.hpp"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kelo {

PomodoroSettingsSection::PomodoroSettingsSection(ToolsSettingsModel& tools, QWidget* parent)
    : QWidget(parent),
      tools_(tools) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new KeloSettingsCard(std::string("Pomodoro"));
    outer->addWidget(card);

    auto* rows = new QWidget(card->body());
    auto* form = new QFormLayout(rows);
    form->setContentsMargins(0, 0, 0, 0);
    const QString labelStyle = "color: " + KeloColor::primary().name(QColor::HexArgb);
    // Each box takes its range from PomodoroSettings, cast to int, and is tied to store, so
    // changing any one box rewrites every field on the card.
    const auto addBox = [&](const char* name, const char* text, PomodoroSettings::Range range, const char* suffix) {
        auto* box = new QSpinBox(rows);
        box->setObjectName(name);
        box->setRange(static_cast<int>(range.lower), static_cast<int>(range.upper));
        box->setSuffix(suffix);
        auto* label = new QLabel(text, rows);
        label->setStyleSheet(labelStyle);
        form->addRow(label, box);
        connect(box, &QSpinBox::valueChanged, this, &PomodoroSettingsSection::store);
        return box;
    };
    focus_ = addBox("pomodoroFocus", "Foco", PomodoroSettings::focusRange, " min");
    shortBreak_ = addBox("pomodoroShortBreak", "Pausa curta", PomodoroSettings::shortBreakRange, " min");
    longBreak_ = addBox("pomodoroLongBreak", "Pausa longa", PomodoroSettings::longBreakRange, " min");
    cycles_ = addBox("pomodoroCycles", "Focos até a pausa longa", PomodoroSettings::cyclesRange, "");
    card->add(rows);

    const auto addSwitch = [&](const char* name, const char* text) {
        auto* box = new QCheckBox(text, card->body());
        box->setObjectName(name);
        box->setStyleSheet(labelStyle);
        card->add(box);
        connect(box, &QCheckBox::toggled, this, &PomodoroSettingsSection::store);
        return box;
    };
    autoStart_ = addSwitch("pomodoroAutoStart", "Iniciar a próxima fase sozinho");
    notify_ = addSwitch("pomodoroNotify", "Avisar no fim de cada fase");
    endSound_ = addSwitch("pomodoroEndSound", "Tocar o sino no fim de cada fase");
    menuBar_ = addSwitch("pomodoroMenuBar", "Mostrar o contador na barra de menus");
    breaksSound_ = addSwitch("pomodoroBreaksSound", "Som também nas pausas");

    // Widgets are filled before the reload is connected; the change signals connected above are
    // muted by loading_.
    load();
    connect(&tools_, &ToolsSettingsModel::pomodoroChanged, this, &PomodoroSettingsSection::load);
}

void PomodoroSettingsSection::load() {
    // Each setValue or setChecked below emits a signal that reaches store. Without the flag, the
    // first setValue would store that new value together with the old values of all the other
    // widgets.
    loading_ = true;
    const PomodoroSettings& s = tools_.pomodoro();
    focus_->setValue(static_cast<int>(s.focusMinutes));
    shortBreak_->setValue(static_cast<int>(s.shortBreakMinutes));
    longBreak_->setValue(static_cast<int>(s.longBreakMinutes));
    cycles_->setValue(static_cast<int>(s.cyclesBeforeLongBreak));
    autoStart_->setChecked(s.autoStartNext);
    notify_->setChecked(s.notifyOnPhaseEnd);
    endSound_->setChecked(s.endSoundEnabled);
    menuBar_->setChecked(s.showCounterInMenuBar);
    breaksSound_->setChecked(s.soundDuringBreaks);
    loading_ = false;
}

void PomodoroSettingsSection::store() {
    if (loading_) return;
    // Starts from the stored record, so fields this card does not show, such as the sound id and
    // the volume, keep their values.
    PomodoroSettings s = tools_.pomodoro();
    s.focusMinutes = focus_->value();
    s.shortBreakMinutes = shortBreak_->value();
    s.longBreakMinutes = longBreak_->value();
    s.cyclesBeforeLongBreak = cycles_->value();
    s.autoStartNext = autoStart_->isChecked();
    s.notifyOnPhaseEnd = notify_->isChecked();
    s.endSoundEnabled = endSound_->isChecked();
    s.showCounterInMenuBar = menuBar_->isChecked();
    s.soundDuringBreaks = breaksSound_->isChecked();
    // The stored record may differ from the widgets after clamping; a reload shows the stored
    // values.
    tools_.setPomodoro(s);
}

}  // namespace kelo
