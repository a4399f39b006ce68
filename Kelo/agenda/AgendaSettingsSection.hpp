#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace kelo {

class AgendaModel;
class KeloPillButton;
class ToolsSettingsModel;

// The Agenda block of the settings window's Extras page: the chosen calendar
// with "Trocar…", the user's addresses in invitations, and the meeting
// settings, written through the tool settings' owner and following its changes.
class AgendaSettingsSection final : public QWidget {
    Q_OBJECT
public:
    AgendaSettingsSection(AgendaModel& model, ToolsSettingsModel& tools, QWidget* parent = nullptr);

    QLabel* calendarLabel() const { return calendar_; }
    KeloPillButton* changeButton() const { return change_; }
    QLineEdit* addressesField() const { return addresses_; }
    QCheckBox* showTextBox() const { return showText_; }
    QCheckBox* alertsBox() const { return alerts_; }
    QComboBox* leadBox() const { return lead_; }
    QComboBox* lookaheadBox() const { return lookahead_; }
    QSpinBox* titleBox() const { return title_; }

private:
    void loadCalendar();
    void storeAddresses();
    void load();
    void store();

    AgendaModel& model_;
    ToolsSettingsModel& tools_;
    QLabel* calendar_;
    KeloPillButton* change_;
    QLineEdit* addresses_;
    QCheckBox* showText_;
    QCheckBox* alerts_;
    QComboBox* lead_;
    QComboBox* lookahead_;
    QSpinBox* title_;
    bool loading_ = false;
};

}  // namespace kelo
