/*
 * Keeps the Cursor usage reader's state on the main thread, and moves every keyring lookup and
 * HTTP request onto its serial io queue. Each background job posts its result back through
 * MainExecutor, guarded by a weak pointer to alive_, so results that arrive after destruction are
 * dropped. A refresh goes in two hops: the session lookup lands in sessionLooked, which checks the
 * value and queues the fetch whose result apply publishes. lookingUp_ and isLoading_ keep a second
 * refresh from starting in between. restartTimer and scheduleTick drive automatic refreshes under
 * a token that makes older chains stop.
 */
#include "Kelo/cursor/CursorModel.hpp"

#include "core/cursor/CursorSession.hpp"
#include "core/cursor/CursorUsageFormatter.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/SettingsKeys.hpp"
#include "core/support/HTTPDataLoading.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "core/support/SerialQueue.hpp"
#include "core/text/DateText.hpp"
#include "core/text/NumberText.hpp"
#include "Kelo/platform/KeloLog.hpp"

#include <chrono>

namespace kelo {

namespace {

constexpr const char* logCategory = "cursor";

// The spacing rule reads dates; monotonic seconds are handed to it as such,
// so a wall clock set back never holds a reading up.
Date monotonicInstant(double seconds) {
    // The duration_cast truncates below Date's tick; 12.5 seconds becomes a Date 12.5 s after
    // Date's epoch.
    return Date(std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(seconds)));
}

// Used when no transport is given: every load fails as notConnectedToInternet, so readings end as
// a network error and env_.http is never null.
class NoNetwork final : public HTTPDataLoading {
public:
    Expected<HTTPResponse, URLError> load(const HTTPRequest&, std::stop_token) override {
        return Unexpected{URLError{URLErrorCode::notConnectedToInternet}};
    }
};

}  // namespace

CursorModel::CursorModel(Environment environment, QObject* parent)
    : QObject(parent),
      env_(std::move(environment)),
      dataStore_(*env_.defaults),
      store_(SettingsKeys::cursor, dataStore_, CursorSettings{}, [](const CursorSettings& s) { return s.clamped(); }),
      settings_(store_.load()),
      io_(std::make_unique<SerialQueue>("app.kelo.cursor.io")) {
    // The defaults are filled in before the lookup below captures env_ fields.
    if (!env_.log) env_.log = &KeloLog::shared();
    if (!env_.http) env_.http = std::make_shared<NoNetwork>();
    // Whether a session is stored, for the first phase shown; the keyring may
    // wait on an unlock prompt, so never on this thread.
    io_->async([sessions = env_.sessions, main = env_.main, alive = std::weak_ptr<int>(alive_), this] {
        std::optional<std::string> cookie;
        if (sessions) cookie = CursorKeychain::load(*sessions);
        const bool found = cookie && CursorSession::isValidCookieValue(*cookie);
        main->post([alive, this, found] {
            if (!alive.lock()) return;
            publish(hasCookie_, found);
        });
    });
}

// alive_ goes first, so posted results are dropped; the stop request and the interrupt end a fetch
// or a keyring call that may be blocking the queue before io_ is stopped.
CursorModel::~CursorModel() {
    alive_.reset();
    stop_.request_stop();
    if (env_.sessions) env_.sessions->interrupt();
    io_->stop();
}

template <typename T>
void CursorModel::publish(T& field, T value) {
    // An equal value emits nothing, so repeating the same state causes no redraw.
    if (field == value) return;
    field = std::move(value);
    emit changed();
}

void CursorModel::setSettings(const CursorSettings& settings) {
    store_.save(settings);
    // The reloaded record is published, not the argument, so the model holds the clamped values.
    publish(settings_, store_.load());
}

CursorUsagePhase CursorModel::phase() const {
    return CursorPhaseResolver::phase(settings_, hasCookie_, isLoading_, usage_, failure_);
}

void CursorModel::refresh(bool manual) {
    if (!settings_.mayUseNetwork()) return;
    // lookingUp_ is set below and cleared in sessionLooked, covering the gap before isLoading_
    // turns true.
    if (isLoading_ || lookingUp_) return;
    const double now = env_.scheduler->now();
    // The first refresh has no lastAttempt_, so it is never held back; an automatic one that comes
    // too soon returns without a notice.
    if (lastAttempt_ && !CursorSession::canRequest(monotonicInstant(*lastAttempt_), monotonicInstant(now))) {
        if (manual) publish(notice_, std::string(tooSoonNotice));
        return;
    }
    lookingUp_ = true;
    io_->async([sessions = env_.sessions, main = env_.main, alive = std::weak_ptr<int>(alive_), this] {
        std::optional<std::string> cookie;
        if (sessions) cookie = CursorKeychain::load(*sessions);
        main->post([alive, this, cookie = std::move(cookie)]() mutable {
            if (!alive.lock()) return;
            sessionLooked(std::move(cookie));
        });
    });
}

void CursorModel::sessionLooked(std::optional<std::string> cookie) {
    lookingUp_ = false;
    // A missing or malformed value publishes noSession and sends no request; lastAttempt_ stays as
    // it was, so it does not space the next try.
    if (!cookie || !CursorSession::isValidCookieValue(*cookie)) {
        publish(hasCookie_, false);
        publish(failure_, std::optional<CursorReadFailure>(CursorReadFailure::noSession()));
        return;
    }
    publish(hasCookie_, true);
    // Spacing counts from the moment the request is about to go out, in the scheduler's monotonic
    // seconds.
    lastAttempt_ = env_.scheduler->now();
    publish(isLoading_, true);
    publish(notice_, std::string());
    io_->async([http = env_.http, main = env_.main, stop = stop_.get_token(), alive = std::weak_ptr<int>(alive_), this,
                cookie = std::move(*cookie)] {
        // This may block on the network; the stop token from stop_ lets the destructor cut it
        // short.
        CursorFetchResult result = fetch(*http, cookie, stop);
        main->post([alive, this, result = std::move(result)] {
            if (!alive.lock()) return;
            apply(result);
        });
    });
}

CursorFetchResult CursorModel::fetch(HTTPDataLoading& http, std::string_view cookieValue, std::stop_token stop) {
    return CursorUsageFetch::fetch(http, cookieValue, std::move(stop));
}

void CursorModel::apply(const CursorFetchResult& result) {
    publish(isLoading_, false);
    // Kept on failure too, so diagnosticText shows the last HTTP status; it is assigned without
    // publish and emits no changed by itself.
    lastStatus_ = result.status;
    if (const auto* failure = std::get_if<CursorReadFailure>(&result.outcome)) {
        // On failure the previous usage stays in place; only the failure and the log change.
        publish(failure_, std::optional<CursorReadFailure>(*failure));
        env_.log->error(logCategory, "não consegui ler: " + failure->reason());
        return;
    }
    publish(usage_, std::optional<CursorUsage>(std::get<CursorUsage>(result.outcome)));
    publish(failure_, std::optional<CursorReadFailure>());
    // readAt_ uses the wall clock from env_.now, not the scheduler's monotonic seconds.
    publish(readAt_, std::optional<Date>(env_.now()));
    env_.log->log(logCategory, "uso lido (HTTP " + text::formatInteger(result.status.value_or(0)) + ")");
}

void CursorModel::forgetSession() {
    publish(hasCookie_, false);
    restartTimer();
}

void CursorModel::restartTimer() {
    // The new token makes every pending tick of the old chain return without refreshing.
    ++timerToken_;
    timerInterval_.reset();
    // With no active module, feature off, consent out of date, no cookie or a nonpositive
    // interval, no tick is scheduled and timerInterval_ stays empty.
    if (!moduleActive_ || !settings_.featureEnabled ||
        settings_.consentVersion != CursorSettings::currentConsentVersion || !hasCookie_ ||
        settings_.refreshMinutes <= 0) {
        return;
    }
    // refreshMinutes 5 gives 300 seconds between ticks.
    const double interval = settings_.refreshMinutes * 60.0;
    timerInterval_ = interval;
    scheduleTick(timerToken_, interval);
}

// A repeating job under a token: a restart changes the token, and the old
// chain ends at its next tick.
void CursorModel::scheduleTick(unsigned long long token, double interval) {
    env_.scheduler->after(interval, [alive = std::weak_ptr<int>(alive_), this, token, interval] {
        // Each tick refreshes with manual false, then schedules the next tick at the same interval
        // under the same token.
        if (!alive.lock() || token != timerToken_) return;
        refresh(false);
        scheduleTick(token, interval);
    });
}

std::vector<std::string> CursorModel::usageLines() const {
    if (!usage_) return {};
    return CursorUsageFormatter::lines(*usage_, env_.now(), text::Calendar());
}

std::string CursorModel::diagnosticText() const {
    std::string text = "cursor: recurso ";
    text += settings_.featureEnabled ? "ligado" : "desligado";
    text += ", consentimento ";
    text += settings_.consentVersion == CursorSettings::currentConsentVersion ? "sim" : "não";
    text += ", sessão no chaveiro ";
    text += hasCookie_ ? "sim" : "não";
    text += ", atualização ";
    // A refreshMinutes of 0 shows as "manual".
    text += settings_.refreshMinutes != 0 ? text::formatInteger(settings_.refreshMinutes) + " min" : "manual";
    text += ", última leitura ok: ";
    text += readAt_ ? "sim" : "nunca";
    text += ", último HTTP: ";
    text += lastStatus_ ? text::formatInteger(*lastStatus_) : "-";
    text += ", falha: ";
    text += failure_ ? failure_->reason() : "-";
    return text;
}

}  // namespace kelo
