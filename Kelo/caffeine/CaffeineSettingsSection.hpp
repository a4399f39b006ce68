#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;

namespace kelo {

class ToolsSettingsModel;

// The Caffeine block of the settings window's Extras page: duration, mode and
// the menu-bar switch, written through the tool settings' owner and following
// its changes (an import, the tab's chips).
class CaffeineSettingsSection final : public QWidget {
    Q_OBJECT
public:
    explicit CaffeineSettingsSection(ToolsSettingsModel& tools, QWidget* parent = nullptr);

    QComboBox* durationBox() const { return duration_; }
    QComboBox* modeBox() const { return mode_; }
    QCheckBox* showRemainingBox() const { return showRemaining_; }

private:
    void load();
    void store();

    ToolsSettingsModel& tools_;
    QComboBox* duration_;
    QComboBox* mode_;
    QCheckBox* showRemaining_;
    bool loading_ = false;
};

}  // namespace kelo
