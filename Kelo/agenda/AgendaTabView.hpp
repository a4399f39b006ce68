#pragma once

#include "core/agenda/UpcomingEvents.hpp"

#include <memory>
#include <QWidget>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace kelo {

class AgendaModel;
namespace text {
class DateFormatter;
}
class EmptyStateView;
class KeloOneLineLabel;
class KeloPillButton;
class NextMeetingBanner;

// One upcoming event: its title, "HH:mm · em 5 min" and, with a link, "Entrar".
class AgendaEventRow final : public QWidget {
    Q_OBJECT
public:
    AgendaEventRow(UpcomingEvent event, QWidget* parent = nullptr);

    const UpcomingEvent& event() const { return event_; }
    QLabel* titleLabel() const;
    QLabel* timeLabel() const { return time_; }
    // Null for an event without a link.
    KeloPillButton* joinButton() const { return join_; }
    void setTimeText(const QString& text);

signals:
    void joinClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    UpcomingEvent event_;
    KeloOneLineLabel* title_;
    QLabel* time_;
    KeloPillButton* join_ = nullptr;
};

// The Agenda tab: an explanatory empty state for every state but ready; in
// ready, the next meeting's banner over the list of upcoming events.
class AgendaTabView final : public QWidget {
    Q_OBJECT
public:
    explicit AgendaTabView(AgendaModel& model, QWidget* parent = nullptr);
    ~AgendaTabView() override;

    // The state's explanation; null in ready.
    EmptyStateView* emptyState() const { return empty_; }
    // The ready state's parts; null otherwise.
    NextMeetingBanner* banner() const { return banner_; }
    EmptyStateView* noEventsState() const { return noEvents_; }
    const std::vector<AgendaEventRow*>& rows() const { return rows_; }

private:
    void rebuild();
    void rebuildRows();
    void updateTimes();

    AgendaModel& model_;
    std::unique_ptr<text::DateFormatter> clock_;
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
    EmptyStateView* empty_ = nullptr;
    NextMeetingBanner* banner_ = nullptr;
    EmptyStateView* noEvents_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* listLayout_ = nullptr;
    std::vector<AgendaEventRow*> rows_;
};

}  // namespace kelo
