/*
 * Keeps the state of the desktop player that an external adapter elects, fed by the adapter's
 * long-running stream and by one-shot "get" reads, and sends playback commands through the same
 * runner. The runner's callbacks are posted to the main thread, where each result carries the
 * token of the run that produced it and is dropped unless it still equals `generation_`. Every
 * stop, switch change, retry and relaunch bumps `generation_`, which silently cancels pending
 * lines, exits, reads and timers. A weak handle to `alive_` guards every callback against a
 * destroyed provider. State changes emit `changed` and, for the current state and send failures,
 * also call `onChange_`.
 */
#include "Kelo/music/SystemNowPlayingProvider.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/nowplaying/SystemNowPlayingAppNames.hpp"
#include "core/nowplaying/SystemNowPlayingHealth.hpp"
#include "core/nowplaying/SystemNowPlayingPreference.hpp"
#include "core/nowplaying/SystemNowPlayingReport.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/NumericCast.hpp"
#include "core/support/Scheduler.hpp"
#include "core/text/NumberText.hpp"
#include "Kelo/platform/KeloLog.hpp"

namespace kelo {

namespace {

// Shared by the app log and the diagnostics log when the start-up reads give up without a state.
constexpr const char* initialEmptyLine = "estado inicial via get: vazio após 3 tentativas";

std::string number(std::int64_t value) {
    return text::formatInteger(value);
}

// Whole seconds, cut toward zero.
std::int64_t wholeSeconds(double seconds) {
    // When `checkedInt64` yields no value the result is 0, so a log line or retry label never
    // fails on an unconvertible duration.
    return checkedInt64(seconds).value_or(0);
}

bool failed(const SystemNowPlayingRun& run) {
    // Any one condition is enough: for example, exit code 0 but timed out still counts as failed.
    return run.exitCode != 0 || run.timedOut || run.launchError.has_value();
}

}  // namespace

SystemNowPlayingProvider::SystemNowPlayingProvider(Defaults& defaults, std::unique_ptr<AdapterRunner> runner,
                                                   Scheduler& scheduler, MainExecutor& main, DiagnosticsLog& log,
                                                   Options options, DateClock clock, QObject* parent)
    : QObject(parent),
      defaults_(defaults),
      runner_(std::move(runner)),
      scheduler_(scheduler),
      main_(main),
      log_(log),
      options_(std::move(options)),
      clock_(std::move(clock)) {
    // Only the stored switch is read here; `active_` stays false, so nothing launches until
    // `start`.
    isEnabled_ = SystemNowPlayingPreference::load(defaults_);
}

SystemNowPlayingProvider::~SystemNowPlayingProvider() = default;

// --- helpers -------------------------------------------------------------------

void SystemNowPlayingProvider::post(std::function<void()> job) {
    // The job holds only a weak copy of `alive_`; once the provider is destroyed its shared
    // pointer is freed and the job is skipped.
    main_.post([alive = std::weak_ptr<int>(alive_), job = std::move(job)] {
        if (!alive.expired()) job();
    });
}

void SystemNowPlayingProvider::after(double seconds, std::function<void()> job) {
    // This guards only against destruction; timers that belong to a run also compare their token,
    // because `alive_` survives relaunches.
    scheduler_.after(seconds, [alive = std::weak_ptr<int>(alive_), job = std::move(job)] {
        if (!alive.expired()) job();
    });
}

AdapterLocation SystemNowPlayingProvider::locate() const {
    return AdapterLocation::locate(options_.search);
}

void SystemNowPlayingProvider::setStatus(SystemNowPlayingStatus status) {
    // Equal statuses emit nothing, so the per-line `receiving` calls in `handleLine` do not flood
    // `changed`.
    if (status_ == status) return;
    status_ = std::move(status);
    emit changed();
}

void SystemNowPlayingProvider::notifyChange() {
    if (onChange_) onChange_();
}

void SystemNowPlayingProvider::addSendFailure() {
    // Used for failures known at once; the asynchronous send path counts and emits on its own.
    ++sendFailures_;
    emit changed();
    notifyChange();
}

void SystemNowPlayingProvider::clearCurrent() {
    // A no-op when nothing is known, so callers can clear freely without emitting spurious
    // changes.
    if (!current_) return;
    current_.reset();
    emit changed();
    notifyChange();
}

// --- switching -----------------------------------------------------------------

void SystemNowPlayingProvider::setEnabled(bool on) {
    if (isEnabled_ != on) {
        isEnabled_ = on;
        emit changed();
    }
    // Saving and logging happen even when the value did not change, and so does the full restart
    // below.
    SystemNowPlayingPreference::save(on, defaults_);
    log_.log(logCategory, on ? "Now Playing do sistema ligado" : "Now Playing do sistema desligado");
    // Invalidates every pending callback and timer of the previous run before the runner is
    // stopped, so that run's exit is dropped.
    ++generation_;
    runner_->stop();
    clearCurrent();
    // Restart counting starts from zero for the new run.
    policy_.reset();
    if (on && active_) {
        launch();
    } else {
        setStatus(SystemNowPlayingStatus::off());
    }
}

void SystemNowPlayingProvider::start() {
    // A second `start` while already active does nothing; when switched off, the status is left as
    // it is.
    if (active_) return;
    active_ = true;
    if (isEnabled_) launch();
}

void SystemNowPlayingProvider::stop() {
    active_ = false;
    // Bumped before `runner_->stop()` so the exit posted by the stopped stream fails the token
    // check in `handleExit`.
    ++generation_;
    runner_->stop();
    setStatus(SystemNowPlayingStatus::off());
    clearCurrent();
}

void SystemNowPlayingProvider::retry() {
    // Ignored while off or inactive, so a retry never starts the stream on its own.
    if (!isEnabled_ || !active_) return;
    ++generation_;
    runner_->stop();
    policy_.reset();
    launch();
}

// --- the stream ------------------------------------------------------------------

void SystemNowPlayingProvider::launch() {
    const AdapterLocation location = locate();
    // Without the adapter no timer is scheduled: the status stays `filesMissing` until another
    // call relaunches. The first searched folder is still recorded for the report.
    if (!location.isFound()) {
        setStatus(SystemNowPlayingStatus::filesMissing(location.reason));
        adapterDirectory_ = location.searched.empty() ? std::string() : location.searched.front();
        adapterPlace_.clear();
        log_.error(logCategory, "adaptador não encontrado: " + location.reason);
        return;
    }
    const AdapterFiles& files = location.files;
    const std::string& home = options_.search.home;
    adapterDirectory_ = SystemNowPlayingReport::shortPath(files.directory, home);
    adapterPlace_ = AdapterLocation::placeText(location.place);
    streamCommand_ = AdapterCommand::commandText(files, AdapterCommand::stream(), home);
    // A fresh feed, so the report's line and invalid-line counts describe this run only.
    feed_ = SystemNowPlayingFeed();
    // Every callback and timer below captures this token.
    const Token token = ++generation_;
    setStatus(SystemNowPlayingStatus::starting());
    initialFetch_.reset();
    // These run on the runner's threads: they touch nothing of ours there.
    MainExecutor* main = &main_;
    // Only the executor pointer, the weak handle and the token cross to the runner's threads;
    // `this` is used only inside the posted job, after the `alive` check.
    const std::weak_ptr<int> alive = alive_;
    runner_->start(
        files,
        [this, main, alive, token](std::string line) {
            main->post([this, alive, token, line = std::move(line)] {
                if (!alive.expired()) handleLine(line, token);
            });
        },
        [this, main, alive, token](std::int32_t code, std::string standardError, double ranFor) {
            main->post([this, alive, token, code, standardError = std::move(standardError), ranFor] {
                if (!alive.expired()) handleExit(code, standardError, ranFor, token);
            });
        });
    // Skipped while an earlier read is outstanding, even from a previous token. `retryOnEmpty` is
    // true so an empty start-up answer is tried again.
    if (!getInFlight_) fetchState(files, token, "start", true);
    // After 6 s with no line and no applied read under this token, the status moves from
    // `starting` to `silent`. Any `receiving` status or newer run leaves it alone.
    after(silenceSeconds, [this, token] {
        if (token == generation_ && status_.kind == SystemNowPlayingStatus::Kind::starting) {
            setStatus(SystemNowPlayingStatus::silent());
        }
    });
}

void SystemNowPlayingProvider::handleLine(const std::string& line, Token token) {
    // Lines from a stopped or replaced stream are dropped.
    if (token != generation_) return;
    const Date now = clock_();
    const SystemNowPlayingEvent event = feed_.ingest(line, now);
    // Stamped for every line, invalid ones included, so the report shows the last time anything
    // arrived.
    lastEventAt_ = now;
    // Valid events are noted so a get requested before them is later rejected as older.
    if (!event.isInvalid()) initialFetch_.noteStreamEvent(scheduler_.now());
    switch (event.kind) {
        case SystemNowPlayingEvent::Kind::invalid:
            // An invalid line is logged but leaves the status and the state untouched.
            log_.error(logCategory, "linha inválida do adaptador: " + SystemNowPlayingReport::captured(event.reason));
            return;
        case SystemNowPlayingEvent::Kind::cleared:
            setStatus(SystemNowPlayingStatus::receiving());
            clearCurrent();
            return;
        case SystemNowPlayingEvent::Kind::state:
            break;
    }
    setStatus(SystemNowPlayingStatus::receiving());
    const SystemNowPlayingState& state = *event.state;
    // An identical state emits nothing.
    if (current_ == state) return;
    const std::optional<std::string> previousApp =
        current_ ? std::optional<std::string>(current_->appBundleID()) : std::nullopt;
    current_ = state;
    // Failed commands count against the application they were sent to.
    if (!previousApp || *previousApp != state.appBundleID()) sendFailures_ = 0;
    emit changed();
    notifyChange();
}

void SystemNowPlayingProvider::handleExit(std::int32_t code, const std::string& standardError, double ranFor,
                                          Token token) {
    // Stale exits are dropped, including the one caused by `stop` on the previous run.
    if (token != generation_) return;
    // Kept for the report; `reportLines` falls back to the runner's live snapshot while this is
    // empty.
    lastStreamStderr_ = standardError;
    clearCurrent();
    const AdapterRestartPolicy::Action action = policy_.processEnded(code, ranFor, false);
    log_.error(logCategory, "stream terminou (saída " + number(code) + ") depois de " + number(wholeSeconds(ranFor)) +
                                " s; stderr: " + SystemNowPlayingReport::captured(standardError));
    switch (action.kind) {
        case AdapterRestartPolicy::Action::Kind::restart: {
            ++restartCount_;
            // The delay is shown in whole seconds: an `after` of 2.7 shows as 2.
            setStatus(SystemNowPlayingStatus::retrying(code, static_cast<int>(wholeSeconds(action.after))));
            after(action.after, [this, token] {
                // Re-checked at fire time: a stop, switch change or retry during the wait bumps
                // the token and cancels this relaunch.
                if (token == generation_ && active_ && isEnabled_) launch();
            });
            break;
        }
        case AdapterRestartPolicy::Action::Kind::giveUp:
            // No relaunch is scheduled; only `retry`, `setEnabled` or a passing self-test starts
            // it again.
            setStatus(SystemNowPlayingStatus::gaveUp(code));
            break;
        case AdapterRestartPolicy::Action::Kind::none:
            setStatus(SystemNowPlayingStatus::off());
            break;
    }
}

// --- one-shot reads --------------------------------------------------------------

void SystemNowPlayingProvider::fetchState(const AdapterFiles& files, Token token, const std::string& reason,
                                          bool retryOnEmpty) {
    // At most one get runs at a time, whatever its token.
    if (getInFlight_) return;
    getInFlight_ = true;
    // Taken on the scheduler clock, the same clock `noteStreamEvent` uses, so the two can be
    // compared.
    const double requestedAt = scheduler_.now();
    MainExecutor* main = &main_;
    const std::weak_ptr<int> alive = alive_;
    runner_->runOnce(files, AdapterCommand::get(), AdapterCommand::getTimeout,
                     [this, main, alive, files, token, reason, retryOnEmpty, requestedAt](SystemNowPlayingRun run) {
                         main->post([=, this, run = std::move(run)] {
                             if (!alive.expired()) fetched(run, files, token, reason, retryOnEmpty, requestedAt);
                         });
                     });
}

void SystemNowPlayingProvider::fetched(const SystemNowPlayingRun& run, const AdapterFiles& files, Token token,
                                       const std::string& reason, bool retryOnEmpty, double requestedAt) {
    // Cleared before the token check, so even a stale answer frees the slot for the next read.
    getInFlight_ = false;
    if (token != generation_ || !active_ || !isEnabled_) return;
    // A failed or timed-out read simply yields no state.
    const SystemNowPlayingEvent event = SystemNowPlayingFeed::parseGet(run.standardOutput, clock_());
    if (!event.isState()) {
        // Only the start-up read retries; a panel read with no state is simply dropped.
        if (!retryOnEmpty) return;
        // When `initialFetch_` has no further delay to offer, the empty result is logged instead
        // of retried.
        if (const auto delay = initialFetch_.nextStartRetryDelay()) {
            after(*delay, [this, files, token, reason] {
                // The retry is skipped when a state arrived, the run changed, or another read is
                // already outstanding.
                if (token == generation_ && !current_ && !getInFlight_) fetchState(files, token, reason, true);
            });
        } else if (initialFetch_.takeInitialLog()) {
            keloAppLog.notice(initialEmptyLine);
            log_.log(logCategory, std::string(initialEmptyLine) + " (nada tocando ou adaptador sem dados)");
        }
        return;
    }
    // A stream event at or after the request is newer than this answer.
    if (!initialFetch_.shouldApplyGet(requestedAt)) return;
    const SystemNowPlayingState& state = *event.state;
    // Set even when the state is unchanged, so a successful read ends `starting` and prevents the
    // silence timer from firing.
    setStatus(SystemNowPlayingStatus::receiving());
    if (current_ != state) {
        current_ = state;
        emit changed();
        notifyChange();
    }
    if (initialFetch_.takeInitialLog()) {
        const std::string line = "estado inicial via get (" + reason + "): app " + state.appBundleID() +
                                 ", tocando=" + (state.isPlaying ? "sim" : "não");
        keloAppLog.notice(line);
        log_.log(logCategory, line);
    }
}

void SystemNowPlayingProvider::panelOpened() {
    // Reads only while running and switched on, and only when no state is known.
    if (!active_ || !isEnabled_ || current_) return;
    // The throttle window is `panelThrottleSeconds`, passed to `initialFetch_` at construction.
    if (!initialFetch_.shouldFetchOnPanelOpen(true, scheduler_.now())) return;
    const AdapterLocation location = locate();
    if (!location.isFound() || getInFlight_) return;
    // Uses the current token, and `retryOnEmpty` is false so an empty answer is not retried.
    fetchState(location.files, generation_, "painel aberto", false);
}

// --- commands --------------------------------------------------------------------

void SystemNowPlayingProvider::sendPlayPause() {
    if (!current_) return;
    const bool playing = current_->isPlaying;
    // Example: while playing, command 1 is sent with an effect of the app's id and `wasPlaying`
    // true; while paused, command 0 with false.
    send(playing ? 1 : 0, Effect{current_->appBundleID(), playing});
}

void SystemNowPlayingProvider::sendTrackCommand(int command) {
    if (!current_) return;
    // Track commands carry no expected effect, so only a failed run counts against them.
    send(command, std::nullopt);
}

void SystemNowPlayingProvider::send(int command, std::optional<Effect> effectFrom) {
    const AdapterLocation location = locate();
    // A missing adapter counts as a failure at once, without running anything.
    if (!location.isFound()) {
        addSendFailure();
        return;
    }
    MainExecutor* main = &main_;
    const std::weak_ptr<int> alive = alive_;
    runner_->runOnce(
        location.files, AdapterCommand::send(command), AdapterCommand::sendTimeout,
        [this, main, alive, command, effectFrom](SystemNowPlayingRun run) {
            main->post([this, alive, command, effectFrom, run = std::move(run)] {
                if (alive.expired()) return;
                if (failed(run)) {
                    ++sendFailures_;
                    emit changed();
                    log_.error(logCategory, "send " + number(command) + " falhou (saída " + number(run.exitCode) +
                                                "): " + SystemNowPlayingReport::captured(run.standardError));
                    notifyChange();
                    return;
                }
                // Success needs no more checks when no effect was expected.
                if (!effectFrom) return;
                // Accepted: the stream should show the new playing flag soon. Another
                // application by then (a paused player gives way to one still
                // playing) says nothing against this one.
                after(sendEffectSeconds, [this, command, effect = *effectFrom] {
                    // Only the same app with the same playing flag after 2 s counts as a failure.
                    // No token is checked, so the check survives a relaunch.
                    if (!current_ || current_->appBundleID() != effect.app ||
                        current_->isPlaying != effect.wasPlaying) {
                        return;
                    }
                    ++sendFailures_;
                    emit changed();
                    log_.error(logCategory, "send " + number(command) + " aceito, mas o estado não mudou em 2 s");
                    notifyChange();
                });
            });
        });
}

// --- self-test -------------------------------------------------------------------

void SystemNowPlayingProvider::runTest() {
    // Only one self-test at a time; further calls are ignored until the result arrives.
    if (isTesting_) return;
    const AdapterLocation location = locate();
    if (!location.isFound()) {
        setStatus(SystemNowPlayingStatus::filesMissing(location.reason));
        // Old results are cleared; `changed` is emitted only if something was actually cleared,
        // since `setStatus` emits its own change.
        const bool had = lastRun_ || lastVerdict_;
        lastRun_.reset();
        lastVerdict_.reset();
        if (had) emit changed();
        return;
    }
    isTesting_ = true;
    // Emitted so the views can show that a test is under way.
    emit changed();
    MainExecutor* main = &main_;
    const std::weak_ptr<int> alive = alive_;
    runner_->runOnce(location.files, AdapterCommand::get(), AdapterCommand::getTimeout,
                     [this, main, alive](SystemNowPlayingRun run) {
                         main->post([this, alive, run = std::move(run)] {
                             if (alive.expired()) return;
                             const SystemNowPlayingVerdict verdict = SystemNowPlayingHealth::verdict(run);
                             lastRun_ = run;
                             lastVerdict_ = verdict;
                             isTesting_ = false;
                             emit changed();
                             log_.log(logCategory, "teste: " + verdict.text() + " (saída " + number(run.exitCode) +
                                                       ", " + text::formatFixed(run.seconds, 2) + " s)");
                             // A verdict that reads state while the stream is in a hard failure
                             // relaunches it with the restart count forgotten.
                             if (verdict.isReading() && status_.isHardFailure() && isEnabled_ && active_) retry();
                         });
                     });
}

// --- texts -----------------------------------------------------------------------

std::optional<std::string> SystemNowPlayingProvider::testSummary() const {
    // Both the run and its verdict are needed; the seconds are shown with one decimal here but two
    // in the log.
    if (!lastVerdict_ || !lastRun_) return std::nullopt;
    return lastVerdict_->text() + " (saída " + number(lastRun_->exitCode) + ", " +
           text::formatFixed(lastRun_->seconds, 1) + " s)";
}

std::optional<std::string> SystemNowPlayingProvider::notice(bool safariJSSeesPlaying) const {
    // The wording is decided entirely by `SystemNowPlayingHealth` from these inputs.
    return SystemNowPlayingHealth::notice(isEnabled_, status_, lastVerdict_, current_.has_value(), safariJSSeesPlaying);
}

std::string SystemNowPlayingProvider::summary() const {
    // Used when no state is known.
    std::string elected = "nenhum";
    if (current_) {
        elected = SystemNowPlayingAppNames::displayName(current_->appBundleID()) +
                  (current_->isPlaying ? ", tocando" : ", pausado");
    }
    return std::string("Now Playing do sistema: ") + (isEnabled_ ? "ligado" : "desligado") + " (" + status_.label() +
           "); app eleito: " + elected;
}

// The second parameter is unused here.
std::vector<std::string> SystemNowPlayingProvider::reportLines(const std::string& osVersion, bool) const {
    SystemNowPlayingReport::Input input;
    input.enabled = isEnabled_;
    input.macOS = osVersion;
    input.adapterPath = adapterDirectory_;
    input.adapterPlace = adapterPlace_;
    input.adapterVersion = options_.version;
    input.status = status_;
    // Before any launch has found the adapter, the report shows the not-started text instead of an
    // empty command.
    input.streamCommand = streamCommand_.empty() ? notStartedCommand : streamCommand_;
    input.streamLines = feed_.lineCount();
    input.invalidLines = feed_.invalidLineCount();
    input.lastEventAt = lastEventAt_;
    if (current_) {
        input.electedApp = current_->appBundleID();
        input.electedIsPlaying = current_->isPlaying;
    }
    input.restartCount = restartCount_;
    input.sendFailures = sendFailures_;
    input.lastRun = lastRun_;
    input.lastVerdict = lastVerdict_;
    // Uses the last finished stream's stderr when there is one; otherwise the running stream's
    // current output.
    input.streamStderr = lastStreamStderr_.empty() ? runner_->stderrSnapshot() : lastStreamStderr_;
    input.now = clock_();
    return SystemNowPlayingReport::lines(input);
}

}  // namespace kelo
