/*
 * Serializes Apple Event work on one lazily created worker and answers Automation permission
 * questions without letting a hung target block that worker. Public calls wrap their work as jobs
 * for `submit`; each job gets an AppleEventSession whose calls reach the backend through
 * `backend()`. A permission question goes through `permission`, which starts at most one detached
 * probe thread per bundle, waits on that question's ProbeBox for a bounded time, and falls back to
 * a time-out status with back-off. ProbeState is held by shared_ptr, so probe threads that outlive
 * the queue can still store their answers in its cache.
 */
#include "Kelo/music/AppleEventQueue.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/music/AppleScriptTimeoutGuard.hpp"
#include "core/music/AutomationProbePolicy.hpp"
#include "core/support/SerialQueue.hpp"
#include "core/text/NumberText.hpp"

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <pthread.h>
#include <system_error>
#include <thread>

namespace kelo {

// The answer of one pending permission call, shared by the probe thread and
// every job waiting for it.
struct AppleEventQueue::ProbeBox {
    std::optional<std::int32_t> status;  // under the probe lock
    // Signalled once the answer is stored (or when the queue stops).
    std::mutex mutex;
    std::condition_variable answered;
    // Set with `answered` under the box mutex once the probe thread finishes; the wait's predicate
    // reads it, so a notification sent before the wait starts is not lost.
    bool done = false;
};

// What outlives the queue: a probe thread that never got its answer still
// stores it here when the backend finally returns.
struct AppleEventQueue::ProbeState {
    mutable std::mutex probeMutex;  // probesInFlight, backoff; taken before cacheMutex
    // At most one entry per bundle: the box of the probe still running, which later questions
    // join.
    std::map<std::string, std::shared_ptr<ProbeBox>> probesInFlight;
    AutomationProbeBackoff backoff;

    mutable std::mutex cacheMutex;  // cachedStatusByBundle
    std::map<std::string, std::int32_t> cachedStatusByBundle;

    // Set by the destructor; submit, queued jobs, post and pending waits all check it.
    std::atomic<bool> stopping{false};

    void cache(const std::string& bundleID, std::int32_t status) {
        std::lock_guard lock(cacheMutex);
        cachedStatusByBundle[bundleID] = status;
    }
};

AppleEventQueue::AppleEventQueue(BackendFactory makeBackend, MainExecutor& main, DiagnosticsLog& log, DateClock clock,
                                 Options options)
    : makeBackend_(std::move(makeBackend)),
      main_(main),
      log_(log),
      clock_(std::move(clock)),
      options_(options),
      probes_(std::make_shared<ProbeState>()) {}

AppleEventQueue::AppleEventQueue(std::shared_ptr<ScriptBackend> backend, MainExecutor& main, DiagnosticsLog& log,
                                 DateClock clock, Options options)
    : AppleEventQueue([backend] { return backend; }, main, log, std::move(clock), options) {}

AppleEventQueue::~AppleEventQueue() {
    // Set first, so new submits, queued jobs and posts are dropped while the rest of teardown
    // runs.
    probes_->stopping = true;
    {
        // Wake the job that may be waiting for a pending answer.
        std::lock_guard lock(probes_->probeMutex);
        // Each box is notified under its own mutex; a waiting job sees `stopping` in its predicate
        // and leaves its wait.
        for (auto& [bundleID, box] : probes_->probesInFlight) {
            std::lock_guard boxLock(box->mutex);
            box->answered.notify_all();
        }
    }
    std::unique_ptr<SerialQueue> worker;
    {
        std::lock_guard lock(workerMutex_);
        worker = std::move(worker_);
    }
    // The worker is taken out under its lock and stopped after releasing it, so `workerMutex_` is
    // not held while it stops.
    if (worker) worker->stop();
}

void AppleEventQueue::submit(Job job) {
    std::lock_guard lock(workerMutex_);
    if (probes_->stopping) return;
    if (!worker_) worker_ = std::make_unique<SerialQueue>(label);
    worker_->async([this, job = std::move(job)] {
        // Checked again when the job runs, so jobs queued before teardown began are dropped rather
        // than run.
        if (probes_->stopping) return;
        AppleEventSession session(*this);
        job(session);
    });
}

void AppleEventQueue::post(std::function<void()> job) {
    if (probes_->stopping) return;
    main_.post(std::move(job));
}

ScriptBackend& AppleEventQueue::backend() {
    // The first call comes from a job, so the factory runs on the worker and only once.
    if (!backend_) backend_ = makeBackend_();
    return *backend_;
}

void AppleEventQueue::runScript(std::string source, std::function<void(AppleScriptRunner::Outcome)> completion) {
    perform([source = std::move(source)](AppleEventSession& session) { return session.runScript(source); },
            std::move(completion));
}

void AppleEventQueue::runScriptData(std::string source,
                                    std::function<void(AppleScriptRunner::DataOutcome)> completion) {
    perform([source = std::move(source)](AppleEventSession& session) { return session.runScriptData(source); },
            std::move(completion));
}

void AppleEventQueue::checkPermission(std::string bundleID, bool askUserIfNeeded,
                                      std::function<void(std::int32_t)> completion) {
    submit([this, bundleID = std::move(bundleID), askUserIfNeeded,
            completion = std::move(completion)](AppleEventSession&) mutable {
        // Jobs never overlap, so a list is found only if a check were still
        // delivering; the completion then rides along with it.
        if (auto it = permissionWaiters_.find(bundleID); it != permissionWaiters_.end()) {
            it->second.push_back(std::move(completion));
            return;
        }
        // Registering the completion before asking lets a later check for the same bundle join
        // this list instead of asking again.
        permissionWaiters_[bundleID] = {std::move(completion)};
        const std::int32_t status = permission(bundleID, askUserIfNeeded);
        std::vector<std::function<void(std::int32_t)>> waiters;
        if (auto it = permissionWaiters_.find(bundleID); it != permissionWaiters_.end()) {
            waiters = std::move(it->second);
            permissionWaiters_.erase(it);
        }
        // Every waiter gets the same status in one main-thread call, in the order they joined.
        post([waiters = std::move(waiters), status] {
            for (const auto& waiter : waiters) waiter(status);
        });
    });
}

std::optional<std::int32_t> AppleEventQueue::cachedStatus(const std::string& bundleID) const {
    std::lock_guard lock(probes_->cacheMutex);
    const auto it = probes_->cachedStatusByBundle.find(bundleID);
    if (it == probes_->cachedStatusByBundle.end()) return std::nullopt;
    return it->second;
}

std::optional<AutomationState> AppleEventQueue::cachedState(const std::string& bundleID) const {
    if (const auto status = cachedStatus(bundleID)) return AutomationState(*status);
    return std::nullopt;
}

AutomationProbeBackoff AppleEventQueue::backoff() const {
    std::lock_guard lock(probes_->probeMutex);
    return probes_->backoff;
}

void AppleEventQueue::startProbe(const std::shared_ptr<ProbeBox>& box, const std::string& bundleID,
                                 bool askUserIfNeeded) {
    // Never cancelled: a call that hangs keeps this thread until the backend
    // returns, and its late answer still lands in the cache.
    std::thread probe([probes = probes_, backend = backend_, box, bundleID, askUserIfNeeded] {
        const std::int32_t status = backend->determinePermission(bundleID, askUserIfNeeded);
        {
            std::lock_guard probeLock(probes->probeMutex);
            box->status = status;
            // The entry is erased only while it still points at this box, so a box registered
            // later for the same bundle stays.
            if (const auto it = probes->probesInFlight.find(bundleID);
                it != probes->probesInFlight.end() && it->second == box) {
                probes->probesInFlight.erase(it);
            }
            probes->backoff.recordAnswer(bundleID);
            probes->cache(bundleID, status);
        }
        std::lock_guard boxLock(box->mutex);
        // The status is stored before `done` is set, so a waiter woken here finds it once it takes
        // the probe lock.
        box->done = true;
        box->answered.notify_all();
    });
    pthread_setname_np(probe.native_handle(), "appleevents.pro");
    probe.detach();
}

std::int32_t AppleEventQueue::permission(const std::string& bundleID, bool askUserIfNeeded) {
    ProbeState& state = *probes_;
    // A closed application is not asked anything, whatever the back-off says.
    if (!backend().isRunning(bundleID)) {
        state.cache(bundleID, AutomationStatusCode::procNotFound);
        return AutomationStatusCode::procNotFound;
    }

    std::shared_ptr<ProbeBox> box;
    {
        std::unique_lock probeLock(state.probeMutex);
        const auto inFlight = state.probesInFlight.find(bundleID);
        const AutomationProbeDecision decision =
            AutomationProbeGate::decide(inFlight != state.probesInFlight.end(), state.backoff, bundleID, clock_());
        // Backing off returns the time-out status at once and sends nothing; a join reuses the
        // pending box; any other decision starts a new probe.
        if (decision == AutomationProbeDecision::backingOff) {
            state.cache(bundleID, AutomationStatusCode::probeTimedOut);
            return AutomationStatusCode::probeTimedOut;
        }
        if (decision == AutomationProbeDecision::joinInFlight && inFlight != state.probesInFlight.end()) {
            box = inFlight->second;
        } else {
            box = std::make_shared<ProbeBox>();
            state.probesInFlight[bundleID] = box;
            try {
                startProbe(box, bundleID, askUserIfNeeded);
            } catch (const std::system_error&) {
                // No thread to ask on: nothing is pending, and this question goes unanswered.
                state.probesInFlight.erase(bundleID);
                state.cache(bundleID, AutomationStatusCode::probeTimedOut);
                return AutomationStatusCode::probeTimedOut;
            }
        }
    }

    const double timeout = askUserIfNeeded ? options_.consentTimeout : options_.silentTimeout;
    bool timedOut = false;
    {
        std::unique_lock boxLock(box->mutex);
        const auto deadline =
            std::chrono::steady_clock::now() +
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(timeout));
        // The predicate also ends the wait when teardown starts; `timedOut` is true only when the
        // deadline passed with neither.
        timedOut = !box->answered.wait_until(boxLock, deadline, [&] { return box->done || state.stopping; });
    }

    std::lock_guard probeLock(state.probeMutex);
    // An answer stored after the wait gave up but before this lock was taken still wins over the
    // time-out.
    if (box->status) return *box->status;
    // Only a real time-out feeds the back-off; a wait ended by teardown returns the time-out
    // status without recording one.
    if (timedOut) {
        const Date now = clock_();
        state.backoff.recordTimeout(bundleID, now);
        const auto retryAt = state.backoff.retryAt(bundleID);
        // The retry delay is rounded to whole seconds, so a retry 30.4 s away is logged as '30 s',
        // and '?' when the schedule has no retry time.
        const std::string retry =
            retryAt ? text::formatInteger(std::llround(secondsBetween(now, *retryAt))) + " s" : std::string("?");
        log_.log("automacao", "checagem de Automação de " + bundleID + " passou de " + text::formatShortest(timeout) +
                                  " s; não determinada, nova tentativa em " + retry);
    }
    // Each unanswered path caches the time-out status; a probe's late answer overwrites it.
    state.cache(bundleID, AutomationStatusCode::probeTimedOut);
    return AutomationStatusCode::probeTimedOut;
}

std::int32_t AppleEventSession::permission(const std::string& bundleID, bool askUserIfNeeded) {
    return queue_.permission(bundleID, askUserIfNeeded);
}

AppleScriptRunner::Outcome AppleEventSession::runScript(const std::string& source) {
    return queue_.backend().runScript(
        AppleScriptTimeoutGuard::guarded(source, AutomationProbeTiming::scriptTimeoutSeconds));
}

AppleScriptRunner::DataOutcome AppleEventSession::runScriptData(const std::string& source) {
    return queue_.backend().runScriptData(
        AppleScriptTimeoutGuard::guarded(source, AutomationProbeTiming::scriptTimeoutSeconds));
}

bool AppleEventSession::isRunning(const std::string& bundleID) {
    return queue_.backend().isRunning(bundleID);
}

}  // namespace kelo
