#pragma once

#include "core/agenda/MeetingSample.hpp"
#include "core/agenda/UpcomingEvents.hpp"
#include "core/support/Date.hpp"
#include "Kelo/agenda/MeetingAlertsController.hpp"
#include "Kelo/platform/CalendarStore.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <QObject>
#include <string>
#include <vector>

namespace kelo {

class DiagnosticsLog;
class MainExecutor;
class Scheduler;
class SerialQueue;
class ToolsSettingsModel;

// Where calendar access stands.
struct AgendaState {
    enum class Kind { failed, off, needsAccess, requesting, denied, writeOnly, ready };
    Kind kind = Kind::off;
    std::string message;  // only for failed

    static AgendaState failed(std::string message) { return {Kind::failed, std::move(message)}; }
    bool operator==(const AgendaState&) const = default;
};

// "ready", "needsAccess", …; failed("the message").
std::string toString(const AgendaState& state);

// The Agenda tab's model: reads the calendar's next 48 hours off the main
// thread every 30 s and after each change, lists the next few events and
// hands every occurrence to the meeting alerts it owns. Main thread.
class AgendaModel final : public QObject {
    Q_OBJECT
public:
    static constexpr double reloadInterval = 30;
    static constexpr double windowSeconds = 172800;
    static constexpr double listHorizon = 43200;
    static constexpr int listLimit = 3;
    // A burst of changes in the calendar folder costs one read.
    static constexpr double changeDebounce = 1.0;
    static constexpr const char* logCategory = "agenda";

    struct Environment {
        CalendarStore& store;
        ToolsSettingsModel& tools;
        Scheduler& scheduler;
        MainExecutor& main;
        std::function<Date()> now;
        DiagnosticsLog& log;
        // Runs a read off the main thread; none: the model's own queue "app.kelo.agenda.io".
        std::function<void(std::function<void()>)> offMain;
        // Opens a checked meeting link.
        std::function<void(const std::string& url)> openLink;
    };

    explicit AgendaModel(Environment environment, QObject* parent = nullptr);
    ~AgendaModel() override;

    const AgendaState& state() const { return state_; }
    const std::vector<UpcomingEvent>& events() const { return events_; }
    Date now() const { return now_; }
    MeetingAlertsController& meetings() { return meetings_; }
    const MeetingAlertsController& meetings() const { return meetings_; }
    CalendarStore& store() { return env_.store; }
    bool isStarted() const { return timerToken_.has_value(); }
    const CalendarReading& lastReading() const { return lastReading_; }

    void start();
    void stop();
    void requestAccess();
    // "Trocar…": the chooser again; while stopped, only the choice changes.
    void changeCalendar();
    void reload();
    // A row's "Entrar": opens the link only when it is a safe meeting link.
    void openEventLink(const UpcomingEvent& event);

    std::string diagnosticText() const;

    // "noid-" and the hash of the title, "|" and the start in whole seconds.
    static std::string fallbackID(const std::string& title, Date start);

    // A reading turned into the list's and the alerts' samples; the link search
    // over every event's text is the costly part, so it runs beside the read.
    struct Prepared {
        CalendarReading reading;  // without its occurrences
        std::vector<EventSample> events;
        std::vector<MeetingSample> samples;
    };
    static Prepared prepare(CalendarReading reading);

signals:
    void stateChanged();
    void eventsChanged();
    void nowChanged();
    // The chooser was answered: the chosen calendar may differ.
    void calendarChanged();

private:
    void updateAuthorization(bool requestIfNeeded);
    void setState(AgendaState state);
    void scheduleTick(std::uint64_t token);
    void storeChanged();
    void apply(Date instant, Prepared prepared);
    void logLinks(const std::vector<UpcomingEvent>& upcoming);

    Environment env_;
    MeetingAlertsController meetings_;
    std::unique_ptr<SerialQueue> queue_;
    AgendaState state_;
    std::vector<UpcomingEvent> events_;
    Date now_;
    std::string lastLinkLog_;
    CalendarReading lastReading_;
    std::optional<std::uint64_t> timerToken_;
    std::uint64_t nextToken_ = 0;
    // Bumped by stop(): reads and answers of an earlier run change nothing.
    std::uint64_t generation_ = 0;
    bool reading_ = false;
    bool readAgain_ = false;
    bool debouncing_ = false;
};

}  // namespace kelo
