#pragma once

#include <QComboBox>
#include <QWidget>
#include <string>

class QLabel;
class QSlider;

namespace kelo {

class KeloIconButton;
class KeloLinesLabel;
class KeloPillButton;
class PomodoroModel;

// The timer's ring: a faint full track, the arc of the progress from the top
// (green in breaks, the accent colour in focus), the clock and the phase label.
class PomodoroRing final : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 104;
    static constexpr double lineWidth = 6;

    explicit PomodoroRing(QWidget* parent = nullptr);

    void display(double progress, const QString& clock, const QString& phaseLabel, bool inBreak);
    double progress() const { return progress_; }
    const QString& clockText() const { return clock_; }
    const QString& phaseLabel() const { return phaseLabel_; }
    // The arc's colour now.
    QColor arcColor() const;
    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double progress_ = 0;
    QString clock_;
    QString phaseLabel_;
    bool inBreak_ = false;
};

// The focus-sound menu: "Sem som", then the catalog's loops in order. It
// shows the chosen sound of the tool settings and hands a choice to the model.
class FocusSoundPicker final : public QComboBox {
    Q_OBJECT
public:
    FocusSoundPicker(PomodoroModel& model, QString title, QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    // The sound id of an entry; empty for "Sem som".
    std::string idAt(int index) const;

private:
    void load();

    PomodoroModel& model_;
    QString title_;
    bool loading_ = false;
};

// The Pomodoro tab: the ring beside the counter, the start/pause, reset and
// skip buttons, the sound row and the notice or the completed-focus line.
class PomodoroTabView final : public QWidget {
    Q_OBJECT
public:
    explicit PomodoroTabView(PomodoroModel& model, QWidget* parent = nullptr);

    PomodoroRing* ring() const { return ring_; }
    QLabel* counterLabel() const { return counter_; }
    KeloPillButton* mainButton() const { return main_; }
    KeloIconButton* resetButton() const { return reset_; }
    KeloIconButton* skipButton() const { return skip_; }
    FocusSoundPicker* soundPicker() const { return picker_; }
    KeloIconButton* speakerButton() const { return speaker_; }
    QSlider* volumeSlider() const { return volume_; }
    KeloLinesLabel* footLabel() const { return foot_; }

private:
    void showModel();
    void showVolume();

    PomodoroModel& model_;
    PomodoroRing* ring_;
    QLabel* counter_;
    KeloPillButton* main_;
    KeloIconButton* reset_;
    KeloIconButton* skip_;
    FocusSoundPicker* picker_;
    KeloIconButton* speaker_;
    QSlider* volume_;
    KeloLinesLabel* foot_;
};

}  // namespace kelo
