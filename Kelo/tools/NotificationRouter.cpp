/*
 * Routes clicks on desktop notifications to meeting links and answers authorization queries, all
 * through one process-wide RouterState. install() hooks a center's onResponse to route(), and
 * every completion or routed click is then posted through the installed MainExecutor. The one
 * exception is openMeetingLink(), which runs at once. Links pass the meeting-host check and must
 * parse strictly as https before they reach the opener. The opener is the desktop handler unless a
 * test has set another. reset() detaches the center and returns every field to its starting value.
 */
#include "Kelo/tools/NotificationRouter.hpp"

#include "core/agenda/MeetingAlertPlanner.hpp"
#include "core/agenda/MeetingLinkValidator.hpp"
#include "core/support/MainExecutor.hpp"
#include "Kelo/platform/KeloLog.hpp"

#include <QDesktopServices>
#include <QUrl>

namespace kelo {

namespace {

// Shared by all the static members of NotificationRouter; it is filled by install() and
// setLinkOpener() and emptied by reset().
struct RouterState {
    UserNotificationCenter* center = nullptr;
    MainExecutor* main = nullptr;
    // Only authorizationStatus() changes this, and only for an answered or failed query. An
    // unavailable service leaves the previous label in place.
    std::string lastKnownStatus = NotificationRouter::notCheckedLabel;
    // Left empty, openMeetingLink() falls back to the desktop's URL handler.
    std::function<void(const QUrl&)> opener;
};

// Function-local static, so it is built on first use and lives for the rest of the process. Tests
// must reset() it between cases.
RouterState& routerState() {
    static RouterState s;
    return s;
}

// With no executor installed (before install() or after reset()), the job runs inline, so a
// completion fires before its caller returns.
void routerPost(std::function<void()> job) {
    if (routerState().main) {
        routerState().main->post(std::move(job));
    } else {
        job();
    }
}

void routerOpenWithDesktop(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

}  // namespace

// A different center that was installed before is detached, so it can no longer route clicks.
// Installing the same center again keeps its hook. A null center still records `main`, so later
// completions are posted rather than run inline.
void NotificationRouter::install(UserNotificationCenter* center, MainExecutor& main) {
    RouterState& s = routerState();
    if (s.center && s.center != center) s.center->onResponse = nullptr;
    s.center = center;
    s.main = &main;
    if (center) center->onResponse = [](const UserNotificationResponse& response) { route(response); };
}

UserNotificationCenter* NotificationRouter::center() {
    return routerState().center;
}

// Both conditions must hold: a center was handed in, and that center reports its service.
bool NotificationRouter::isAvailable() {
    return routerState().center && routerState().center->isAvailable();
}

// Availability is read when this is called, not when the job runs. A request made while the
// service is up answers true even if the service goes away before the main thread runs the job.
void NotificationRouter::requestAuthorization(std::function<void(bool)> completion) {
    if (!isAvailable()) {
        routerPost([completion = std::move(completion)] {
            if (completion) completion(false);
        });
        return;
    }
    routerPost([completion = std::move(completion)] {
        KeloLog::shared().log(logCategory, "autorização concedida");
        if (completion) completion(true);
    });
}

// Without a center the answer is the unavailable label, and lastKnownStatus keeps whatever it
// held.
void NotificationRouter::authorizationStatus(std::function<void(const std::string&, bool)> completion) {
    UserNotificationCenter* center = routerState().center;
    if (!center) {
        routerPost([completion = std::move(completion)] {
            if (completion) completion(unavailableLabel, false);
        });
        return;
    }
    // The service decides availability itself: it may not have learnt yet whether one runs.
    center->capabilities([completion = std::move(completion)](const UserNotificationCapabilities& answer) {
        // The answer is carried back to the main thread before any label is chosen. completion is
        // copied into the posted job, so the outer callback stays callable.
        routerPost([completion, outcome = answer.outcome] {
            using Outcome = UserNotificationCapabilities::Outcome;
            if (outcome == Outcome::unavailable) {
                if (completion) completion(unavailableLabel, false);
                return;
            }
            // Any outcome other than answered or unavailable (such as failed) gives "desconhecido"
            // and false, and that label is kept as the last known status.
            const bool allowed = outcome == Outcome::answered;
            routerState().lastKnownStatus = allowed ? authorizedLabel : unknownLabel;
            if (completion) completion(routerState().lastKnownStatus, allowed);
        });
    });
}

std::string NotificationRouter::lastKnownStatus() {
    return routerState().lastKnownStatus;
}

void NotificationRouter::openMeetingLink(const std::string& link) {
    // StrictMode parsing rejects malformed input that tolerant parsing would repair. An empty link
    // fails all three checks.
    const QUrl url(QString::fromStdString(link), QUrl::StrictMode);
    if (!MeetingLinkValidator::isSafe(link) || !url.isValid() || url.scheme() != QLatin1String("https")) {
        KeloLog::shared().error(logCategory, "link recusado (fora da lista de provedores)");
        return;
    }
    // Handed to the desktop's URL handler, never to a shell.
    if (routerState().opener) {
        routerState().opener(url);
    } else {
        routerOpenWithDesktop(url);
    }
    // Logged only after the link has reached an opener; a refused link logs an error instead.
    KeloLog::shared().log(logCategory, "abriu link de reunião pela notificação");
}

void NotificationRouter::route(const UserNotificationResponse& response) {
    // The response is captured by value because the job runs later, on the main thread. Even
    // responses that will be ignored are filtered only after that hop.
    routerPost([response] {
        if (response.category != MeetingAlertPlanner::categoryIdentifier) return;
        // Only the body click (default action) and the join button open a link; dismissals and any
        // other action stop here.
        if (response.actionIdentifier != UserNotificationResponse::defaultAction &&
            response.actionIdentifier != MeetingAlertPlanner::joinActionIdentifier) {
            return;
        }
        if (!response.url) return;
        openMeetingLink(*response.url);
    });
}

void NotificationRouter::setLinkOpener(std::function<void(const QUrl&)> opener) {
    routerState().opener = std::move(opener);
}

// Detaches the center before forgetting it, so a center that outlives the reset cannot call back
// into route().
void NotificationRouter::reset() {
    RouterState& s = routerState();
    if (s.center) s.center->onResponse = nullptr;
    s.center = nullptr;
    s.main = nullptr;
    s.lastKnownStatus = notCheckedLabel;
    s.opener = nullptr;
}

}  // namespace kelo
