#pragma once

#include <QWidget>

class QLabel;

namespace kelo {

class KeloOneLineLabel;
class KeloPillButton;
class MeetingAlertsController;

// The next meeting above the Agenda list: its sentence and, when it has a
// link, "Entrar". Hidden while there is no next meeting.
class NextMeetingBanner final : public QWidget {
    Q_OBJECT
public:
    explicit NextMeetingBanner(MeetingAlertsController& meetings, QWidget* parent = nullptr);

    QLabel* sentenceLabel() const;
    KeloPillButton* joinButton() const { return join_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void update();

    MeetingAlertsController& meetings_;
    KeloOneLineLabel* sentence_;
    KeloPillButton* join_;
};

}  // namespace kelo
