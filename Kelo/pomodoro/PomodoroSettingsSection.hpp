#pragma once

#include <QWidget>

class QCheckBox;
class QSpinBox;

namespace kelo {

class ToolsSettingsModel;

// The Pomodoro block of the settings window's Extras page: the minutes of
// each phase, the cycle and the switches, written through the tool settings'
// owner and following its changes (an import, the tab's sound row).
class PomodoroSettingsSection final : public QWidget {
    Q_OBJECT
public:
    explicit PomodoroSettingsSection(ToolsSettingsModel& tools, QWidget* parent = nullptr);

    QSpinBox* focusBox() const { return focus_; }
    QSpinBox* shortBreakBox() const { return shortBreak_; }
    QSpinBox* longBreakBox() const { return longBreak_; }
    QSpinBox* cyclesBox() const { return cycles_; }
    QCheckBox* autoStartBox() const { return autoStart_; }
    QCheckBox* notifyBox() const { return notify_; }
    QCheckBox* endSoundBox() const { return endSound_; }
    QCheckBox* menuBarBox() const { return menuBar_; }
    QCheckBox* breaksSoundBox() const { return breaksSound_; }

private:
    void load();
    void store();

    ToolsSettingsModel& tools_;
    QSpinBox* focus_;
    QSpinBox* shortBreak_;
    QSpinBox* longBreak_;
    QSpinBox* cycles_;
    QCheckBox* autoStart_;
    QCheckBox* notify_;
    QCheckBox* endSound_;
    QCheckBox* menuBar_;
    QCheckBox* breaksSound_;
    bool loading_ = false;
};

}  // namespace kelo
