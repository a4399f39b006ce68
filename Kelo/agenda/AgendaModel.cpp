/*
 * Reads calendar occurrences for a time window from env_.store and publishes the upcoming events
 * and an authorization/read state through Qt signals. start() checks authorization, asking for
 * access when it is undetermined, and begins a repeating tick that refreshes now_ and reloads;
 * change notices from the store are debounced into reloads. Each read runs through env_.offMain,
 * which is a private serial queue unless the environment supplies one, is turned into events and
 * samples by prepare() there, and is applied on the main thread through env_.main.post. A
 * generation counter discards results that arrive after stop() or destruction, and
 * reading_/readAgain_ fold overlapping reloads into a single follow-up read.
 */
#include "Kelo/agenda/AgendaModel.hpp"

#include "core/agenda/MeetingLinkFinder.hpp"
#include "core/agenda/MeetingLinkValidator.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/support/Hashing.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "core/support/SerialQueue.hpp"

#include <chrono>
#include <cmath>
#include <fmt/format.h>
#include <QPointer>

namespace kelo {

namespace {

// Each enum value has its own text; the return after the switch only catches a value outside the
// enum.
std::string kindName(AgendaState::Kind kind) {
    switch (kind) {
        case AgendaState::Kind::failed:
            return "failed";
        case AgendaState::Kind::off:
            return "off";
        case AgendaState::Kind::needsAccess:
            return "needsAccess";
        case AgendaState::Kind::requesting:
            return "requesting";
        case AgendaState::Kind::denied:
            return "denied";
        case AgendaState::Kind::writeOnly:
            return "writeOnly";
        case AgendaState::Kind::ready:
            return "ready";
    }
    return "off";
}

// The four text fields of an occurrence, always in this order; the same list feeds
// MeetingLinkFinder::first and is stored with the event.
std::vector<EventField> fieldsOf(const CalendarOccurrence& o) {
    return {{"url", o.url}, {"notes", o.notes}, {"location", o.location}, {"structuredLocation", o.structuredLocation}};
}

}  // namespace

std::string toString(const AgendaState& state) {
    // Only the failed kind carries its message, e.g. failed("no folder").
    if (state.kind == AgendaState::Kind::failed) return "failed(\"" + state.message + "\")";
    return kindName(state.kind);
}

// Gives a stable id to occurrences that have none. Start seconds are truncated, so starts 90.2 s
// and 90.9 s after 1970 both hash "Daily|90" for the title "Daily".
std::string AgendaModel::fallbackID(const std::string& title, Date start) {
    const double seconds = std::trunc(secondsSince1970(start));
    return "noid-" + StableHash::fnv1a(fmt::format("{}|{}", title, static_cast<std::int64_t>(seconds)));
}

AgendaModel::AgendaModel(Environment environment, QObject* parent)
    : QObject(parent),
      env_(std::move(environment)),
      meetings_({env_.tools, env_.scheduler, env_.now, env_.log, env_.main}),
      now_(env_.now()) {
    // With no offMain given, the model owns a serial queue and routes jobs to it; the lambda holds
    // a raw pointer to it, which is valid as long as queue_ lives.
    if (!env_.offMain) {
        queue_ = std::make_unique<SerialQueue>("app.kelo.agenda.io");
        env_.offMain = [queue = queue_.get()](std::function<void()> job) { queue->async(std::move(job)); };
    }
}

AgendaModel::~AgendaModel() {
    // A new generation makes every posted result and pending callback compare unequal and return
    // early.
    ++generation_;
    // Finishes a read under way before the store it reads can go.
    if (queue_) queue_->stop();
}

void AgendaModel::start() {
    // Calling start() twice does nothing while a tick chain is running.
    if (timerToken_) return;
    meetings_.setActive(true);
    // Each start gets a new token, so a tick left over from an earlier start/stop cycle sees a
    // mismatch and ends its chain.
    timerToken_ = ++nextToken_;
    updateAuthorization(true);
    scheduleTick(*timerToken_);
}

void AgendaModel::stop() {
    // Clearing the token ends the tick chain and the generation bump drops in-flight reads and
    // debounces; the flags are reset so the next start can read at once instead of waiting on a
    // discarded read.
    timerToken_.reset();
    ++generation_;
    reading_ = false;
    readAgain_ = false;
    debouncing_ = false;
    env_.store.watch({}, nullptr);
    if (!events_.empty()) {
        events_.clear();
        emit eventsChanged();
    }
    setState({AgendaState::Kind::off, {}});
    meetings_.setActive(false);
}

void AgendaModel::scheduleTick(std::uint64_t token) {
    // Reschedules itself only after re-checking self and token, because the nowChanged slots or
    // reload() may have stopped or destroyed the model in the meantime.
    env_.scheduler.after(reloadInterval, [self = QPointer<AgendaModel>(this), token] {
        if (!self || self->timerToken_ != token) return;
        self->now_ = self->env_.now();
        emit self->nowChanged();
        self->reload();
        if (self && self->timerToken_ == token) self->scheduleTick(token);
    });
}

void AgendaModel::setState(AgendaState state) {
    // Equal states emit nothing, so repeated reloads in the same state stay silent.
    if (state == state_) return;
    state_ = std::move(state);
    emit stateChanged();
}

void AgendaModel::updateAuthorization(bool requestIfNeeded) {
    // The access callback passes false here, so an answer that is still undetermined settles on
    // needsAccess instead of asking again in a loop.
    switch (env_.store.authorization()) {
        case CalendarAuthorization::notDetermined:
            if (requestIfNeeded) {
                requestAccess();
            } else {
                setState({AgendaState::Kind::needsAccess, {}});
            }
            break;
        case CalendarAuthorization::denied:
            setState({AgendaState::Kind::denied, {}});
            break;
        case CalendarAuthorization::granted:
            // The state must be ready before reload(), which returns early in any other state.
            setState({AgendaState::Kind::ready, {}});
            reload();
            break;
    }
    env_.log.log(logCategory, "autorização: " + toString(state_));
}

void AgendaModel::requestAccess() {
    setState({AgendaState::Kind::requesting, {}});
    // calendarChanged is emitted even for a stale generation; only authorization is left alone
    // after a stop.
    env_.store.requestAccess([self = QPointer<AgendaModel>(this), generation = generation_](bool granted) {
        if (!self) return;
        emit self->calendarChanged();
        if (self->generation_ != generation) return;
        self->env_.log.log(logCategory, granted ? "acesso concedido" : "acesso negado pelo usuário");
        self->updateAuthorization(false);
    });
}

void AgendaModel::changeCalendar() {
    // When started, the request goes through requestAccess so that the answer re-evaluates
    // authorization; otherwise only calendarChanged follows.
    if (isStarted()) {
        requestAccess();
        return;
    }
    env_.store.requestAccess([self = QPointer<AgendaModel>(this)](bool) {
        if (self) emit self->calendarChanged();
    });
}

void AgendaModel::reload() {
    // A reload requested while a read is in flight is remembered in readAgain_ and runs after
    // apply().
    if (state_.kind != AgendaState::Kind::ready) return;
    if (reading_) {
        readAgain_ = true;
        return;
    }
    reading_ = true;
    const Date instant = env_.now();
    // The read covers from now to now plus windowSeconds.
    const Date end = addingSeconds(instant, windowSeconds);
    env_.offMain([store = &env_.store, main = &env_.main, self = QPointer<AgendaModel>(this), generation = generation_,
                  instant, end] {
        // Reading and preparing both run off the main thread; only the finished Prepared value is
        // posted to the main thread.
        Prepared prepared = prepare(store->read(instant, end));
        main->post([self, generation, instant, prepared = std::move(prepared)]() mutable {
            if (!self || self->generation_ != generation) return;
            self->apply(instant, std::move(prepared));
        });
    });
}

void AgendaModel::storeChanged() {
    // The first change schedules one reload after changeDebounce; further changes before it fires
    // are absorbed by that same reload.
    if (debouncing_) return;
    debouncing_ = true;
    env_.scheduler.after(changeDebounce, [self = QPointer<AgendaModel>(this), generation = generation_] {
        if (!self || self->generation_ != generation) return;
        self->debouncing_ = false;
        self->reload();
    });
}

AgendaModel::Prepared AgendaModel::prepare(CalendarReading reading) {
    Prepared out;
    // A failed reading yields no events or samples.
    if (!reading.failure) {
        out.events.reserve(reading.occurrences.size());
        out.samples.reserve(reading.occurrences.size());
        for (CalendarOccurrence& o : reading.occurrences) {
            std::vector<EventField> fields = fieldsOf(o);
            // Missing titles become "(sem título)", and an empty id falls back to a hash of the
            // title and start.
            const std::string title = o.title.value_or("(sem título)");
            const std::string id = o.id.empty() ? fallbackID(title, o.start) : o.id;
            out.samples.push_back(
                {id, title, o.start, o.end, o.isAllDay, o.isCanceled, o.attendance, MeetingLinkFinder::first(fields)});
            out.events.push_back({id, title, o.start, o.end, o.isAllDay, std::move(fields)});
        }
    }
    // The occurrence list is dropped, so lastReading_ keeps only the failure, watch folders and
    // skip counts.
    reading.occurrences.clear();
    out.reading = std::move(reading);
    return out;
}

void AgendaModel::apply(Date instant, Prepared prepared) {
    reading_ = false;
    CalendarReading& reading = prepared.reading;
    // The watch is re-armed with the folders of every reading, failed ones included.
    env_.store.watch(reading.watchFolders, [self = QPointer<AgendaModel>(this)] {
        if (self) self->storeChanged();
    });
    if (reading.failure) {
        env_.log.error(logCategory, "não consegui ler a agenda: " + *reading.failure);
        lastReading_ = std::move(reading);
        // After a failure a queued reread is dropped, the event list is emptied and meetings_ gets
        // no samples.
        readAgain_ = false;
        if (!events_.empty()) {
            events_.clear();
            emit eventsChanged();
        }
        setState(AgendaState::failed(*lastReading_.failure));
        env_.log.log(logCategory, "autorização: " + toString(state_));
        meetings_.update({});
        return;
    }

    // Keeps at most listLimit events inside listHorizon from the read instant.
    std::vector<UpcomingEvent> upcoming = UpcomingEvents::pick(prepared.events, instant, listHorizon, listLimit);
    now_ = instant;
    emit nowChanged();
    if (upcoming != events_) {
        events_ = std::move(upcoming);
        emit eventsChanged();
    }
    logLinks(events_);
    lastReading_ = std::move(reading);
    meetings_.update(std::move(prepared.samples));
    // A reload requested during the read now runs with a fresh instant.
    if (readAgain_) {
        readAgain_ = false;
        reload();
    }
}

void AgendaModel::logLinks(const std::vector<UpcomingEvent>& upcoming) {
    std::string summary;
    // Builds e.g. "evento 1: link X no campo url; evento 2: sem link", numbering from 1; the log
    // line is written only when this text differs from the previous one.
    for (std::size_t i = 0; i < upcoming.size(); ++i) {
        if (i) summary += "; ";
        const auto& link = upcoming[i].link;
        summary += link ? fmt::format("evento {}: link {} no campo {}", i + 1, toString(link->provider), link->field)
                        : fmt::format("evento {}: sem link", i + 1);
    }
    if (upcoming.empty()) summary = "nenhum evento nas próximas 12 h";
    if (summary == lastLinkLog_) return;
    lastLinkLog_ = summary;
    env_.log.log(logCategory, summary);
}

void AgendaModel::openEventLink(const UpcomingEvent& event) {
    // Events without a link do nothing.
    if (!event.link) return;
    // Only an https link of a known meeting host leaves the program.
    if (!MeetingLinkValidator::isSafe(event.link->url)) {
        env_.log.log(logCategory, "link recusado (fora da lista de provedores)");
        return;
    }
    if (env_.openLink) env_.openLink(event.link->url);
    env_.log.log(logCategory, "abriu link " + std::string(toString(event.link->provider)));
}

// With 2 events in the ready state this gives "estado: ready; eventos nas próximas 12 h: 2; "
// followed by the meetings text; the skip counts are appended only when one of them is nonzero.
std::string AgendaModel::diagnosticText() const {
    std::string text = "estado: " + toString(state_) +
                       fmt::format("; eventos nas próximas 12 h: {}; ", events_.size()) + meetings_.diagnosticText();
    const CalendarReading& r = lastReading_;
    if (r.skippedFiles || r.skippedEvents || r.cutOccurrences) {
        text += fmt::format("; ignorados: {} arquivos, {} eventos, {} ocorrências cortadas", r.skippedFiles,
                            r.skippedEvents, r.cutOccurrences);
    }
    return text;
}

}  // namespace kelo
