/*
 * Keeps the next meeting, its one-line sentence and the menu-bar text current from the latest
 * calendar samples, and keeps the notification center's pending meeting alerts matched to a plan.
 * update() stores samples, recomputes through tick() and reschedules. setActive starts a repeating
 * tick under a fresh token and reads authorization, or, when switched off, drops the samples and
 * withdraws the pending requests that carry the meeting prefix. Rescheduling asks the center for
 * its pending identifiers and hops the answer to main, where applyPlan sends only the difference.
 * Late asynchronous answers are ignored through QPointer, timerToken_ and planGeneration_.
 */
#include "Kelo/agenda/MeetingAlertsController.hpp"

#include "core/agenda/MeetingTitleTruncator.hpp"
#include "core/agenda/MenuBarMeetingText.hpp"
#include "core/agenda/NextMeetingSelector.hpp"
#include "core/agenda/RemainingTimeFormatter.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/tools/NotificationRouter.hpp"
#include "Kelo/tools/ToolsSettingsModel.hpp"

#include <algorithm>
#include <chrono>
#include <fmt/format.h>
#include <QPointer>

namespace kelo {

namespace {

constexpr const char* alertsLogCategory = NotificationRouter::logCategory;

// Only identifiers with the planner's prefix count as ours; other requests, such as a pomodoro's,
// are left alone when withdrawing.
bool isMeetingAlertIdentifier(const std::string& identifier) {
    return identifier.starts_with(MeetingAlertPlanner::identifierPrefix);
}

std::vector<std::string> alertPlanIdentifiers(const std::vector<PlannedAlert>& plan) {
    std::vector<std::string> ids;
    ids.reserve(plan.size());
    for (const auto& alert : plan) ids.push_back(alert.identifier);
    return ids;
}

// Seconds from `from` to `to`, negative when `to` is earlier, with fractions kept.
double alertSecondsBetween(Date from, Date to) {
    return std::chrono::duration<double>(to - from).count();
}

}  // namespace

MeetingAlertsController::MeetingAlertsController(Environment environment, QObject* parent)
    : IslandMeetingSource(parent),
      env_(std::move(environment)) {}

std::optional<IslandMeetingSource::Meeting> MeetingAlertsController::nextMeeting() const {
    if (!nextMeeting_) return std::nullopt;
    return Meeting{nextMeeting_->title, nextMeeting_->start};
}

void MeetingAlertsController::update(std::vector<MeetingSample> samples) {
    samples_ = std::move(samples);
    // tick runs first so the sentence follows the new samples; the unforced reschedule then
    // returns early if the plan's identifiers are unchanged.
    tick();
    rescheduleAlerts(false);
}

void MeetingAlertsController::setActive(bool active) {
    // The same value again does nothing, so switching on twice starts one tick chain and one
    // authorization read.
    if (active == active_) return;
    active_ = active;
    if (!active) {
        // Clearing the token makes the queued tick job return without queuing another; bumping
        // planGeneration_ keeps error answers for the old plan from touching lastPlanIDs_.
        timerToken_.reset();
        samples_.clear();
        if (NotificationRouter::isAvailable()) removeAllPending();
        lastPlanIDs_.clear();
        ++planGeneration_;
        setScheduledCount(0);
    } else {
        refreshAuthorization();
        // A fresh token on each switch-on, so a chain left over from an earlier on/off cycle stops
        // instead of running beside the new one.
        timerToken_ = ++nextToken_;
        scheduleTick(*timerToken_);
    }
    // Runs in both directions: when switched off, next stays empty, so the meeting, the sentence
    // and the menu text are cleared and listeners are told.
    tick();
}

void MeetingAlertsController::scheduleTick(std::uint64_t token) {
    // Each one-shot job runs tick and then queues the next with the same token, so one job stays
    // pending while active; the QPointer ends the chain once the controller is destroyed.
    env_.scheduler.after(tickInterval, [self = QPointer<MeetingAlertsController>(this), token] {
        if (!self || self->timerToken_ != token) return;
        self->tick();
        // tick emits signals and calls onMenuTextChanged, whose handlers may switch the controller
        // off or delete it, so both are checked again before chaining.
        if (self && self->timerToken_ == token) self->scheduleTick(token);
    });
}

void MeetingAlertsController::tick() {
    const Date now = env_.now();
    const MeetingBarSettings settings = env_.tools.meetings();
    std::optional<MeetingSample> next;
    // Inactive means no next meeting, whatever the samples hold.
    if (active_) next = NextMeetingSelector::next(samples_, now, static_cast<int>(settings.lookaheadHours));

    std::string sentence;
    std::optional<std::string> menu;
    if (next) {
        // For example, a 29-character title is cut to fit 28 with an ellipsis, then " · em 2 min"
        // is appended for a start 90 s away.
        sentence = MeetingTitleTruncator::truncate(next->title, sentenceTitleChars) + " · " +
                   RemainingTimeFormatter::sentence(alertSecondsBetween(now, next->start));
        if (settings.showTextInMenuBar) {
            menu = MenuBarMeetingText::make(next->title, next->start, now, static_cast<int>(settings.titleMaxChars));
        }
    }

    // changed() fires at most once per tick, only when the meeting or the sentence differs; the
    // menu text has its own callback, told only on change, so switching the menu text off is
    // reported once.
    bool changedAny = false;
    if (next != nextMeeting_) {
        nextMeeting_ = std::move(next);
        changedAny = true;
    }
    if (sentence != nextSentence_) {
        nextSentence_ = std::move(sentence);
        changedAny = true;
    }
    if (changedAny) emit changed();
    if (menu != menuText_) {
        menuText_ = menu;
        if (onMenuTextChanged) onMenuTextChanged(menuText_);
    }
}

void MeetingAlertsController::refreshAuthorization() {
    NotificationRouter::authorizationStatus(
        [self = QPointer<MeetingAlertsController>(this)](const std::string& label, bool allowed) {
            if (!self) return;
            // changed() is emitted only for a new label, but the reschedule is always forced, so a
            // change in permission adds or withdraws requests even when the identifiers match.
            if (label != self->authorizationText_) {
                self->authorizationText_ = label;
                emit self->changed();
            }
            self->authorized_ = allowed;
            self->rescheduleAlerts(true);
        });
}

void MeetingAlertsController::rescheduleAlerts(bool force) {
    // Without a notification service nothing is scheduled or withdrawn, and lastPlanIDs_ keeps its
    // value.
    if (!NotificationRouter::isAvailable()) return;
    UserNotificationCenter* center = NotificationRouter::center();
    const MeetingBarSettings settings = env_.tools.meetings();
    if (settings.alertsEnabled && active_ && authorized_) {
        auto plan =
            MeetingAlertPlanner::plan(samples_, env_.now(), static_cast<int>(settings.leadMinutes),
                                      MeetingAlertPlanner::defaultMaxPending, MeetingAlertPlanner::defaultHorizon);
        auto ids = alertPlanIdentifiers(plan);
        // Identifiers equal to the last plan's make no center call; an addition that failed was
        // erased from lastPlanIDs_, so the next identical plan differs and is sent again.
        if (!force && ids == lastPlanIDs_) return;
        lastPlanIDs_ = std::move(ids);
        // The count is set before the center answers; error answers lower it afterwards.
        setScheduledCount(static_cast<int>(plan.size()));
        // The pending identifiers are posted to main before the controller is touched, and they
        // are dropped if it is gone; main is held by reference.
        center->pendingIdentifiers([self = QPointer<MeetingAlertsController>(this), &main = env_.main,
                                    plan = std::move(plan)](const std::vector<std::string>& pending) {
            main.post([self, pending, plan] {
                if (self) self->applyPlan(pending, plan);
            });
        });
        return;
    }
    // With alerts off, inactive or unauthorized, requests are withdrawn only when forced or when
    // something was planned, so repeated updates with alerts off make no center calls.
    if (force || !lastPlanIDs_.empty()) {
        removeAllPending();
        lastPlanIDs_.clear();
        ++planGeneration_;
        setScheduledCount(0);
    }
}

UserNotificationRequest MeetingAlertsController::requestFor(const PlannedAlert& alert, int leadMinutes) const {
    UserNotificationRequest request;
    request.identifier = alert.identifier;
    request.title = alert.title;
    request.body = alert.body;
    request.sound = true;
    request.category = MeetingAlertPlanner::categoryIdentifier;
    request.url = alert.url;
    request.trigger = alert.fireDate;
    // Shown late, an alert would announce a meeting that has begun.
    request.expiresAt = alert.fireDate + std::chrono::minutes(leadMinutes);
    request.actions = {{UserNotificationResponse::defaultAction, "Abrir"},
                       {std::string(MeetingAlertPlanner::joinActionIdentifier), joinActionTitle}};
    return request;
}

void MeetingAlertsController::applyPlan(const std::vector<std::string>& pending,
                                        const std::vector<PlannedAlert>& plan) {
    UserNotificationCenter* center = NotificationRouter::center();
    if (!center) return;
    // Only the difference between pending and plan is sent, so a renamed meeting costs one removal
    // and one addition while the other requests stay.
    const auto diff = MeetingAlertPlanner::diff(pending, plan);
    if (!diff.remove.empty()) center->removePending(diff.remove);
    const int lead = static_cast<int>(env_.tools.meetings().leadMinutes);
    // One generation covers every addition of this plan; an error arriving after a newer plan or a
    // switch-off is still logged but skips the bookkeeping.
    const std::uint64_t generation = ++planGeneration_;
    for (const auto& alert : diff.add) {
        center->add(requestFor(alert, lead),
                    [self = QPointer<MeetingAlertsController>(this), &main = env_.main, &log = env_.log, generation,
                     id = alert.identifier](const std::optional<std::string>& error) {
                        if (!error) return;
                        main.post([self, &log, generation, id, error] {
                            log.error(alertsLogCategory, "não consegui agendar alerta: " + *error);
                            // Not in the center: the next reschedule of the same plan tries it again.
                            if (!self || self->planGeneration_ != generation) return;
                            auto& ids = self->lastPlanIDs_;
                            // Erasing the failed id makes the next identical plan mismatch and be
                            // resent; the count never goes below zero.
                            if (const auto it = std::find(ids.begin(), ids.end(), id); it != ids.end()) {
                                ids.erase(it);
                                self->setScheduledCount(std::max(0, self->scheduledCount_ - 1));
                            }
                        });
                    });
    }
    // Logs only when the center was asked to change something, e.g. "+1 -1 (total 2)" for a
    // renamed meeting among two.
    if (!diff.add.empty() || !diff.remove.empty()) {
        env_.log.log(alertsLogCategory, fmt::format("alertas de reunião: +{} -{} (total {})", diff.add.size(),
                                                    diff.remove.size(), plan.size()));
    }
}

void MeetingAlertsController::removeAllPending() {
    UserNotificationCenter* center = NotificationRouter::center();
    if (!center) return;
    // The removal happens in the center's answer, which captures only the center and not the
    // controller.
    center->pendingIdentifiers([center](const std::vector<std::string>& pending) {
        std::vector<std::string> ours;
        std::copy_if(pending.begin(), pending.end(), std::back_inserter(ours), isMeetingAlertIdentifier);
        if (!ours.empty()) center->removePending(ours);
    });
}

void MeetingAlertsController::setScheduledCount(int count) {
    // Emits only on a real change, so clearing an already empty count stays silent.
    if (count == scheduledCount_) return;
    scheduledCount_ = count;
    emit changed();
}

std::string MeetingAlertsController::diagnosticText() const {
    const MeetingBarSettings settings = env_.tools.meetings();
    // With alerts on, a 5-minute lead and one request, this reads "ligados (5 min antes; 1
    // agendados)".
    std::string alerts = settings.alertsEnabled ? fmt::format("ligados ({} min antes; {} agendados)",
                                                              settings.leadMinutes, scheduledCount_)
                                                : std::string("desligados");
    return fmt::format("reunião na barra: {}; janela {} h; próxima reunião com link: {}; alertas {}; notificações: {}",
                       settings.showTextInMenuBar ? "sim" : "não", settings.lookaheadHours,
                       nextMeeting_ ? "sim" : "não", alerts, authorizationText_);
}

}  // namespace kelo
