#pragma once

#include "core/music/AutomationProbeBackoff.hpp"
#include "core/music/AutomationState.hpp"
#include "core/support/Date.hpp"
#include "core/support/MainExecutor.hpp"
#include "Kelo/music/AppleEventSending.hpp"
#include "Kelo/platform/ScriptBackend.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace kelo {

class AppleEventQueue;
class DiagnosticsLog;

struct AppleEventQueueOptions {
    // How long a permission question is waited for.
    double silentTimeout = AutomationProbeTiming::silentTimeout;
    double consentTimeout = AutomationProbeTiming::consentTimeout;
};
class SerialQueue;

// The handle a job gets on the Apple Event queue. Its calls block, so they
// are made only from a job running there.
class AppleEventSession {
public:
    // The Automation status for `bundleID`, waiting at most 3 s (10 s when the
    // user may be asked); see AppleEventQueue.
    std::int32_t permission(const std::string& bundleID, bool askUserIfNeeded);
    // Runs `source` inside a "with timeout of 6 seconds" block.
    AppleScriptRunner::Outcome runScript(const std::string& source);
    AppleScriptRunner::DataOutcome runScriptData(const std::string& source);

private:
    friend class AppleEventQueue;
    explicit AppleEventSession(AppleEventQueue& queue) : queue_(queue) {}

    AppleEventQueue& queue_;
};

// Every Apple Event the program sends (the players' scripts and the Automation
// question) runs here, one job at a time in submission order, on the worker
// "app.kelo.appleevents". The blocking permission call runs on a thread of its
// own per pending question, so a target that never answers holds only that
// thread: the job waits for it at most 3 s (10 s when the user may be asked),
// then answers -1712 and backs off (30 s doubling up to 10 min), and a later
// question joins the pending call instead of starting a second one.
//
// The program owns one and hands it out; each test makes its own. Nothing
// starts (no thread, no backend, no bus) until the first job is queued.
// Completions run on the main thread, through `main`, never synchronously.
// Locks: the probe lock before the cache lock, never the other way; the cache
// lock alone for reads from any thread.
class AppleEventQueue final : public AppleEventSending {
public:
    static constexpr const char* label = "app.kelo.appleevents";

    using Options = AppleEventQueueOptions;

    using BackendFactory = std::function<std::shared_ptr<ScriptBackend>()>;

    // `makeBackend` runs once, on the worker, when the first job comes.
    AppleEventQueue(BackendFactory makeBackend, MainExecutor& main, DiagnosticsLog& log, DateClock clock = currentDate,
                    Options options = {});
    AppleEventQueue(std::shared_ptr<ScriptBackend> backend, MainExecutor& main, DiagnosticsLog& log,
                    DateClock clock = currentDate, Options options = {});
    // Finishes the job that is running (a pending permission wait ends at
    // once), drops the queued ones without calling their completions, and
    // joins the worker. Permission calls still pending keep their threads
    // until the backend answers.
    ~AppleEventQueue() override;

    AppleEventQueue(const AppleEventQueue&) = delete;
    AppleEventQueue& operator=(const AppleEventQueue&) = delete;

    // Runs `body(session)` on the queue, then `completion(result)` on the main thread.
    template <typename Body, typename Completion>
    void perform(Body body, Completion completion);

    void runScript(std::string source, std::function<void(AppleScriptRunner::Outcome)> completion) override;
    void runScriptData(std::string source, std::function<void(AppleScriptRunner::DataOutcome)> completion) override;
    // Asks for the permission on the queue; the status comes back on the main thread.
    void checkPermission(std::string bundleID, bool askUserIfNeeded,
                         std::function<void(std::int32_t)> completion) override;

    // The last status known for `bundleID` (an answer, or the -600 and -1712
    // written here); absent when never asked. Any thread; sends nothing.
    std::optional<std::int32_t> cachedStatus(const std::string& bundleID) const;
    std::optional<AutomationState> cachedState(const std::string& bundleID) const override;
    // A copy of the back-off schedule (diagnostics and tests).
    AutomationProbeBackoff backoff() const;

private:
    friend class AppleEventSession;
    struct ProbeBox;
    struct ProbeState;
    using Job = std::function<void(AppleEventSession&)>;

    void submit(Job job);
    void post(std::function<void()> job);
    std::int32_t permission(const std::string& bundleID, bool askUserIfNeeded);
    // Asks the backend on a thread of its own; the answer lands in `box`. Called under the probe lock.
    void startProbe(const std::shared_ptr<ProbeBox>& box, const std::string& bundleID, bool askUserIfNeeded);
    ScriptBackend& backend();

    BackendFactory makeBackend_;
    std::shared_ptr<ScriptBackend> backend_;  // made and read on the worker
    MainExecutor& main_;
    DiagnosticsLog& log_;
    DateClock clock_;
    Options options_;
    std::shared_ptr<ProbeState> probes_;
    // Touched only by jobs on the worker.
    std::map<std::string, std::vector<std::function<void(std::int32_t)>>> permissionWaiters_;
    std::mutex workerMutex_;
    std::unique_ptr<SerialQueue> worker_;  // made on the first job
};

template <typename Body, typename Completion>
void AppleEventQueue::perform(Body body, Completion completion) {
    using Result = std::invoke_result_t<Body&, AppleEventSession&>;
    // Shared so that move-only bodies, completions and results fit in std::function.
    auto state = std::make_shared<std::pair<Body, Completion>>(std::move(body), std::move(completion));
    submit([this, state](AppleEventSession& session) {
        auto result = std::make_shared<Result>(state->first(session));
        post([state, result] { state->second(std::move(*result)); });
    });
}

}  // namespace kelo
